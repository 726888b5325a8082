"""The topical Bible: entries, their identities (numbered bearers of a name) and points."""

import re

import sources
import text

MODULE = "Nave"

# "2. A Levite", or "(Also spelled CORE) -1. A son of Esau".
_IDENTITY_NUMBER = re.compile(r"^(?:\([^)]*\)\s*-)?(\d+)\.\s+")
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
        self._label_end = None  # pieces before the first reference

    @property
    def label(self):
        """What the point says before its first reference."""
        return text.tidy(_LEFTOVER_ENTITY.sub("", "".join(self.pieces[:self._label_end])))

    @property
    def head(self):
        return text.tidy(_LEFTOVER_ENTITY.sub("", "".join(self.pieces)))

    def drop_lead(self, pattern):
        """Removes what `pattern` matches at the start of the point's text."""
        found = re.match(pattern, "".join(self.pieces))
        count = found.end() if found else 0
        while count and self.pieces:
            taken = min(count, len(self.pieces[0]))
            self.pieces[0] = self.pieces[0][taken:]
            count -= taken
            if not self.pieces[0] and count:
                self.pieces.pop(0)
                if self._label_end is not None:
                    self._label_end -= 1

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


class Topic:
    def __init__(self, key):
        self.key = key
        self.identities = []

    def all_points(self):
        return [p for identity in self.identities for p in identity.points]


def _glued(point, following):
    """Whether a reference touches a word on either side, as in "Wife of Ezra 1Ch 4:19",
    where the source took a name and the start of a reference for a reference."""
    before = "".join(point.pieces)[-1:]
    return before.isalnum() or following[:1].isalnum()


def _add_inline(point, element, following):
    if element.tag == "ref":
        printed = "".join(element.itertext())
        if element.get("osisRef"):
            if not _glued(point, following):
                point.references.append((element.get("osisRef"), printed))
                if point._label_end is None:
                    point._label_end = len(point.pieces)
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


def _following(children, index):
    """The text right after a child: its tail, or else the next child's text."""
    child = children[index]
    if child.tail:
        return child.tail
    return "".join(children[index + 1].itertext()) if index + 1 < len(children) else ""


def _fill(point, element):
    point.pieces.append(element.text or "")
    children = list(element)
    for index, child in enumerate(children):
        _add_inline(point, child, _following(children, index))
        point.pieces.append(child.tail or "")


def _top_level_points(definition):
    points = [Point()]
    points[0].pieces.append(definition.text or "")
    children = list(definition)
    for index, child in enumerate(children):
        if child.tag == "lb":
            points.append(Point())
        else:
            _add_inline(points[-1], child, _following(children, index))
        points[-1].pieces.append(child.tail or "")
    return [p for p in points if p.head or p.items]


def _proves_something(identity):
    """Whether an unnumbered identity already has points with references."""
    return identity.number is None and any(p.all_references() for p in identity.points)


def _restarts(identity, numbered):
    """Whether a number does not follow on from the identity before it."""
    return identity.number is not None and int(numbered.group(1)) <= identity.number


def _topic(key, root):
    topic = Topic(key)
    current = Identity(None)
    listing = False
    for point in _top_level_points(root.find(".//def")):
        point.drop_lead(r"\s*" + _BULLET + r"?\s*")
        numbered = _IDENTITY_NUMBER.match(point.head)
        if numbered and (listing or _proves_something(current) or _restarts(current, numbered)):
            numbered = None  # a numbered list inside a topic, not a new bearer
            listing = True
        if numbered:
            current = Identity(int(numbered.group(1)))
            topic.identities.append(current)
            point.drop_lead(_IDENTITY_NUMBER.pattern)
            if point.head.upper() == key:
                point.drop_lead(r".*")
        elif not topic.identities:
            topic.identities.append(current)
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
