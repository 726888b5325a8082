"""Strong's Hebrew and Greek dictionaries: the entries, which of them are names, their glosses."""

import re

import sources
import text

HEBREW_MODULE = "StrongsHebrew"
GREEK_MODULE = "StrongsGreek"

_BRACES = re.compile(r"[{}]")
_NUMBER_KEY = re.compile(r"^\d+$")
_REFERENCE = re.compile(r"\b[HG]0*(\d+)\b")
_HEBREW_ORIGIN = re.compile(r"^of (?:Hebrew|Chaldee) origin \(H0*(\d+)\)", re.IGNORECASE)
_GENTILIC = re.compile(r"\b((?:inhabitant|descendant|native)s? of (?:the )?[A-Z][\w-]*)")
_RENDERINGS_SEPARATOR = re.compile(r":\s*-+\s")
_DERIVATION_WORDS = re.compile(
    r"\b(origin|derivation|root|word|from|same|contracted|patronymic|patrial|"
    r"feminine|masculine|prolonged|form|corresponding|compare|plural|causative|"
    r"participle|denominative|abbreviated|probably|perhaps|apparently|intensive|"
    r"variation|transposed|reduplicated|modified|uncertain)\b",
    re.IGNORECASE,
)


def _inline_text(element, skip=()):
    pieces = [element.text or ""]
    for child in element:
        if child.tag == "lb":
            pieces.append(" ")
        elif child.tag not in skip:
            pieces.append(_inline_text(child))
        pieces.append(child.tail or "")
    return "".join(pieces)


def _clean(raw):
    return text.tidy(_BRACES.sub("", raw))


def _segments(definition):
    """The definition's parts between line breaks, as cleaned texts."""
    segments = [definition.text or ""]
    for child in definition:
        if child.tag == "lb":
            segments.append("")
        else:
            segments[-1] += _inline_text(child)
        segments[-1] += child.tail or ""
    return [s for s in (_clean(s) for s in segments) if s]


def _split_top_level(clause_text, separator):
    parts, depth, current = [], 0, ""
    for char in clause_text:
        depth += char == "("
        depth -= char == ")"
        if char == separator and depth <= 0:
            parts.append(current)
            current = ""
        else:
            current += char
    parts.append(current)
    return [p.strip() for p in parts if p.strip()]


def _is_derivation(clause):
    outside_parentheses = re.sub(r"\([^)]*\)", "", clause)
    return bool(_REFERENCE.search(clause) or _DERIVATION_WORDS.search(outside_parentheses))


def _is_gloss(clause):
    """A clause that says what a name means, not where it comes from or who bore it
    ("Judas (i.e. Jehudah), the name of ...", "Sion (i.e. Tsijon), a hill of ...")."""
    names_a_bearer = re.match(r"^[A-Z][\w-]*(?:,| \(i\.e\.)", clause)
    grammar_note = re.search(r"\b(?:cases|used instead)\b", clause)
    return not (_is_derivation(clause) or names_a_bearer or grammar_note)


def _gloss_index(clauses):
    """The index of the last clause that is a gloss, or None."""
    found = [i for i, c in enumerate(clauses) if _is_gloss(c)]
    return found[-1] if found else None


class Entry:
    """One Strong's entry. `number` is "H175" or "G2"."""

    def __init__(self, number, original, transliteration, pronunciation, body, renderings):
        self.number = number
        self.original = original
        self.transliteration = transliteration
        self.pronunciation = pronunciation
        self.body = body  # definition without the KJV renderings
        self.renderings = renderings  # the KJV renderings after ":-" or ":--"
        self.gloss = ""  # what the name means, from the etymology
        self.description = ""  # who or what bears the name
        self.hebrew_origin = None  # for Greek names: the Hebrew entry they come from

    @property
    def is_name(self):
        for item in re.split(r"[,;.]", self.renderings):
            words = re.sub(r"\([^)]*\)|\[[^\]]*\]|[X+]", " ", item).split()
            if words:
                first = words[0]
                return first[0].isupper() and len(first) > 1 and first != "Compare"
        return False

    def line(self):
        """The entry as one line: number, original spelling, transliteration, definition."""
        head = " ".join(p for p in (self.number, self.original, self.transliteration) if p)
        return "%s: %s" % (head, self.body)


def _split_renderings(definition_text):
    found = list(_RENDERINGS_SEPARATOR.finditer(definition_text))
    if not found:
        return definition_text, ""
    cut = found[-1]
    body = definition_text[:cut.start()].strip()
    return body + ".", definition_text[cut.end():].strip()


def _first(root, tag, type_=None):
    for element in root.iter(tag):
        if element.get("type") == type_:
            return _clean(_inline_text(element))
    return ""


def hebrew_entry(key, root):
    definition = root.find(".//def")
    segments = _segments(definition)
    full = " ".join(segments)
    body, renderings = _split_renderings(full)
    entry = Entry("H%d" % int(key), _first(root, "orth"), _first(root, "orth", "trans"),
                  _first(root, "pron"), body, renderings)
    last_body, _ = _split_renderings(segments[-1]) if segments else ("", "")
    before_name = " ".join(segments[:-1])
    clauses = _split_top_level(before_name, ";") if len(segments) > 1 else []
    index = _gloss_index(clauses)
    entry.gloss = clauses[index] if index is not None else _gentilic_gloss(last_body)
    said = _split_top_level(last_body.rstrip("."), ";")
    while len(said) > 1 and _is_derivation(said[0]):
        said.pop(0)
    entry.description = "; ".join(said)
    return entry


def _gentilic_gloss(description):
    """For "a Beerothite or inhabitant of Beeroth": what such a name means."""
    found = _GENTILIC.search(description)
    return found.group(1) if found else ""


def greek_entry(key, root):
    definitions = root.findall(".//def")
    full = _clean(" ".join(_inline_text(d) for d in definitions))
    body, renderings = _split_renderings(full.replace(":--", ": -- "))
    entry = Entry("G%d" % int(key), _first(root, "orth"), _first(root, "orth", "trans"),
                  _first(root, "pron"), body, renderings)
    origin = root.find(".//orig")
    origin_text = _clean(_inline_text(origin)) if origin is not None else ""
    match = _HEBREW_ORIGIN.match(origin_text)
    if match:
        entry.hebrew_origin = "H%d" % int(match.group(1))
    rest = body[len(origin_text):] if body.startswith(origin_text) else body
    clauses = _split_top_level(rest.rstrip("."), ";")
    index = _gloss_index(clauses[:-1])
    entry.description = "; ".join(clauses[(index + 1) if index is not None else 0:])
    entry.gloss = clauses[index] if index is not None else _gentilic_gloss(entry.description)
    return entry


def read(export, make_entry):
    entries = {}
    for key, markup in sources.split_entries(export):
        if _NUMBER_KEY.match(key) and int(key) > 0 and markup:
            entry = make_entry(key, sources.parse_markup(markup))
            entries[entry.number] = entry
    return entries
