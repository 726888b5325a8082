"""Proper names: the Strong's entries that are names, spelt as the KJV spells them."""

import collections
import re

import text

# Titles of God that Strong's renders capitalised; they are not names of bearers.
DIVINE_TITLES = {"God", "Lord", "Almighty", "Most High", "Master", "Sir", "Lord's"}

_POSSESSIVE = re.compile(r"(?:['\u2019]s|['\u2019])$")


def spelling_key(spelling):
    """A spelling reduced for comparison: letters only, lower case."""
    return re.sub(r"[^a-z]", "", text.to_ascii(spelling).lower())


def _kjv_form(form):
    form = _POSSESSIVE.sub("", form.strip(" ,.;:?!()"))
    if not form or not form[0].isupper() or (len(form) > 1 and form.isupper()):
        return ""
    return form


def _rendered_spellings(renderings):
    """The capitalised KJV renderings, with endings such as "Juda(-h, -s)" spelt out."""
    found = set()
    for word, endings in re.findall(r"([A-Z][A-Za-z'-]*)(?:\(([^)]*)\))?", renderings):
        found.add(spelling_key(word))
        for ending in re.findall(r"-(\w+)", endings):
            found.add(spelling_key(word + ending))
    return found


class Name:
    def __init__(self, entry, spelling):
        self.entry = entry
        self.spelling = spelling
        self.verses = []  # verse keys where the KJV tags a word with this number

    @property
    def number(self):
        return self.entry.number


class NameIndex:
    def __init__(self, entries, bible):
        self.entries = entries
        forms = collections.defaultdict(collections.Counter)
        verses = collections.defaultdict(list)
        for verse_key in bible.order:
            for numbers, form in bible.verses[verse_key].words:
                for number in numbers:
                    if number in entries and entries[number].is_name:
                        if not verses[number] or verses[number][-1] != verse_key:
                            verses[number].append(verse_key)
                        kjv = _kjv_form(form)
                        if kjv:
                            forms[number][kjv] += 1
        self.names = {}
        for number in sorted(entries, key=number_order):
            entry = entries[number]
            if not entry.is_name:
                continue
            spelling = self._spelling(entry, forms[number])
            if spelling and spelling not in DIVINE_TITLES:
                name = Name(entry, spelling)
                name.verses = verses[number]
                self.names[number] = name
        self.by_spelling = collections.defaultdict(list)
        for number, name in self.names.items():
            self.by_spelling[spelling_key(name.spelling)].append(number)

    @staticmethod
    def _spelling(entry, forms):
        rendered = _rendered_spellings(entry.renderings)
        ranked = sorted(forms.items(), key=lambda item: (-item[1], item[0]))
        for form, _ in ranked:
            if spelling_key(form) in rendered:
                return form
        if ranked:
            return ranked[0][0]
        words = re.findall(r"[A-Z][A-Za-z-]*", entry.renderings)
        return words[0] if words and words[0] != "X" else ""

    def gloss(self, number):
        """What a name means; a Greek name of Hebrew origin means what the Hebrew does."""
        entry = self.entries[number]
        if entry.gloss:
            return entry.gloss
        if entry.hebrew_origin and entry.hebrew_origin in self.entries:
            return self.entries[entry.hebrew_origin].gloss
        return ""

    def ordered(self):
        return [self.names[n] for n in sorted(self.names, key=number_order)]


def number_order(number):
    return (number[0] != "H", int(number[1:]))
