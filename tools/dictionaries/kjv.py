"""The King James text with Strong's numbers: verse texts, tagged words, references."""

import collections
import re

import sources
import text

MODULE = "engKJV2006eb"

# USFM markers left in some verses where the tags of divineName belong.
_STRAY_DIVINE_NAME_MARKERS = (("\\nd ", "<divineName>"), ("\\+nd*", "</divineName>"))
_SKIPPED_IN_TEXT = {"note", "title"}
_VERSE_KEY = re.compile(r"^(.+) (\d+):(\d+)$")
_STRONG_NUMBER = re.compile(r"^strong:([HG])0*(\d+)[a-z]?$")


class Verse:
    def __init__(self, book, chapter, number, words, plain):
        self.book = book
        self.chapter = chapter
        self.number = number
        self.words = words  # (Strong's numbers, word as printed), in verse order
        self.text = plain


def _parse_verse(markup):
    for marker, tag in _STRAY_DIVINE_NAME_MARKERS:
        markup = markup.replace(marker, tag)
    return sources.parse_markup(markup)


def _strong_numbers(lemma):
    numbers = []
    for part in lemma.split():
        match = _STRONG_NUMBER.match(part)
        if match:
            numbers.append(match.group(1) + match.group(2))
    return tuple(numbers)


def _collect(element, pieces, words):
    if element.text:
        pieces.append(element.text)
    for child in element:
        if child.tag not in _SKIPPED_IN_TEXT:
            if child.tag == "w":
                form = "".join(child.itertext()).strip()
                words.append((_strong_numbers(child.get("lemma", "")), form))
            _collect(child, pieces, words)
        if child.tail:
            pieces.append(child.tail)


def _verse_content(root):
    pieces = []
    words = []
    _collect(root, pieces, words)
    plain = text.tidy("".join(pieces).replace("\u00b6", " "))
    return plain, words


class Bible:
    def __init__(self, export):
        self.verses = {}
        self.order = []  # verse keys (book, chapter, verse) in canonical order
        self.books = []  # OSIS book codes in canonical order
        self.last_verse = {}  # (book, chapter) -> highest verse number
        self._read(export)
        self.abbreviations = {}
        self.unresolved = set()  # references asked for that name no verse

    def _read(self, export):
        book_codes = {}
        for key, markup in sources.split_entries(export):
            match = _VERSE_KEY.match(key)
            if not match:
                continue
            name, chapter, number = match.group(1), int(match.group(2)), int(match.group(3))
            root = _parse_verse(markup)
            if chapter == 0:
                for div in root.iter("div"):
                    if div.get("type") == "book" and div.get("osisID"):
                        book_codes[name] = div.get("osisID")
                        self.books.append(div.get("osisID"))
                continue
            if number == 0:
                continue
            book = book_codes[name]
            plain, words = _verse_content(root)
            if not plain:
                continue
            verse_key = (book, chapter, number)
            self.verses[verse_key] = Verse(book, chapter, number, words, plain)
            self.order.append(verse_key)
            self.last_verse[(book, chapter)] = number
        self.position = {key: index for index, key in enumerate(self.order)}

    def learn_abbreviations(self, cited_references):
        """Book abbreviations as the topical Bible prints them, by majority."""
        votes = collections.defaultdict(collections.Counter)
        for osis_ref, printed in cited_references:
            match = re.match(r"^([1-3]?[A-Za-z]+) \d", printed.strip())
            if match:
                votes[osis_ref.split(".")[0]][match.group(1)] += 1
        for book in self.books:
            ranked = sorted(votes[book].items(), key=lambda item: (-item[1], item[0]))
            self.abbreviations[book] = ranked[0][0] if ranked else book

    def _point(self, osis_point, is_end):
        parts = osis_point.split(".")
        if len(parts) == 2 and parts[1].isdigit():
            book, chapter = parts[0], int(parts[1])
            if (book, chapter) not in self.last_verse:
                return None
            verse = self.last_verse[(book, chapter)] if is_end else 1
            return book, chapter, verse
        if len(parts) == 3 and parts[1].isdigit() and parts[2].isdigit():
            return parts[0], int(parts[1]), int(parts[2])
        return None

    def resolve(self, osis_ref):
        """The verse keys an OSIS reference covers, or [] if it names no verse."""
        found = self._verses(osis_ref)
        if not found:
            self.unresolved.add(osis_ref)
        return found

    def _verses(self, osis_ref):
        ends = osis_ref.split("-")
        if len(ends) > 2:
            return []
        first = self._point(ends[0], False)
        last = self._point(ends[-1], True)
        if first not in self.position or last not in self.position:
            return []
        start, stop = self.position[first], self.position[last]
        return self.order[start:stop + 1] if start <= stop else []

    def cite(self, verse_keys):
        """A short printed reference, "Ge 1:1-3" or "Ge 1:31-2:3", for consecutive verses."""
        book, chapter, verse = verse_keys[0]
        _, last_chapter, last_verse = verse_keys[-1]
        head = "%s %d:%d" % (self.abbreviations.get(book, book), chapter, verse)
        if len(verse_keys) == 1:
            return head
        if last_chapter == chapter:
            return "%s-%d" % (head, last_verse)
        return "%s-%d:%d" % (head, last_chapter, last_verse)

    def cite_verse(self, verse_key):
        return self.cite([verse_key])
