"""The topical Bible: entries, their identities (numbered bearers of a name) and points."""

import re

import sources
import text

MODULE = "Nave"

_IDENTITY_NUMBER = re.compile(r"^(\d+)\.\s+")
_BULLET = "\u2192"
# Conversion leftovers: entities escaped twice, so that "&gt;" reaches the text.
_LEFTOVER_ENTITY = re.compile(r"&(?:gt|lt|amp|quot);")


class Point:
    """One statement of an entry with the references that prove it."""

    def __init__(self):
        self.pieces = []  # printed text, references as printed
        self.references = []  # (OSIS reference, printed form), in order
        self.see = []  # entry keys this point sends the reader to
        self.items = []  # sub-points

    @property
    def head(self):
        return text.tidy(_LEFTOVER_ENTITY.sub("", "".join(self.pieces)))

    def all_references(self):
        found = list(self.references)
        for item in self.items:
            found.extend(item.all_references())
        return found

    def is_cross_reference(self):
        """A point that only sends the reader elsewhere ("See Vail")."""
        own = not self.references and (not self.head or re.match(r"^See\b", self.head))
        return bool(own) and all(item.is_cross_reference() for item in self.items)


class Identity:
    """One bearer of an entry's name, or the whole entry when it is not numbered."""

    def __init__(self, number):
        self.number = number
        self.points = []

    def substantive_points(self):
        return [p for p in self.points if not p.is_cross_reference() and p.head]


class Topic:
    def __init__(self, key):
        self.key = key
        self.identities = []

    def all_points(self):
        return [p for identity in self.identities for p in identity.points]


def _add_inline(point, element):
    if element.tag == "ref":
        printed = "".join(element.itertext())
        if element.get("osisRef"):
            point.references.append((element.get("osisRef"), printed))
        elif element.get("target", "").startswith("Nave:"):
            point.see.append(element.get("target")[5:])
        point.pieces.append(printed)
    elif element.tag == "list":
        for item in element.findall("item"):
            sub = Point()
            _fill(sub, item)
            point.items.append(sub)
    else:
        _fill(point, element)


def _fill(point, element):
    point.pieces.append(element.text or "")
    for child in element:
        _add_inline(point, child)
        point.pieces.append(child.tail or "")


def _top_level_points(definition):
    points = [Point()]
    points[0].pieces.append(definition.text or "")
    for child in definition:
        if child.tag == "lb":
            points.append(Point())
        else:
            _add_inline(points[-1], child)
        points[-1].pieces.append(child.tail or "")
    return [p for p in points if p.head or p.items]


def _topic(key, root):
    topic = Topic(key)
    current = Identity(None)
    for point in _top_level_points(root.find(".//def")):
        head = point.head
        numbered = _IDENTITY_NUMBER.match(head)
        if numbered:
            current = Identity(int(numbered.group(1)))
            topic.identities.append(current)
            rest = head[numbered.end():]
            point.pieces = [] if rest.upper() == key else [rest]
        elif not topic.identities:
            topic.identities.append(current)
        point.pieces = [re.sub("^\\s*" + _BULLET + "\\s*", "", "".join(point.pieces))]
        current.points.append(point)
    return topic


def _decode(markup):
    """Markup with character references that the source escaped twice undone."""
    return markup.replace("&amp;#", "&#")


def load_from(export):
    """Topics by key; an entry whose key occurs twice is merged into one topic."""
    topics = {}
    for key, markup in sources.split_entries(export):
        if not markup:
            continue
        topic = _topic(key, sources.parse_markup(_decode(markup)))
        if key in topics:
            topics[key].identities.extend(topic.identities)
        else:
            topics[key] = topic
    return topics
