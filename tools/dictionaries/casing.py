"""Letter case for the topical Bible's capitals: "AGE, OLD" reads "Age, old", "GOD" "God"."""

import collections
import re

import text

_WORD = re.compile(r"[A-Za-z]+")
_SENTENCE_END = re.compile(r"[.?!:;]\s*$")


class ProperWords:
    """The words that the KJV writes with a capital inside a sentence."""

    def __init__(self, bible):
        capital = collections.Counter()
        small = collections.Counter()
        for verse_key in bible.order:
            verse_text = text.to_ascii(bible.verses[verse_key].text)
            for match in _WORD.finditer(verse_text):
                before = verse_text[:match.start()]
                if not before.strip() or _SENTENCE_END.search(before):
                    continue
                word = match.group(0)
                if word.isupper() and len(word) > 1:
                    continue
                (capital if word[0].isupper() else small)[word.lower()] += 1
        self.words = {w for w, n in capital.items() if n > small[w]}
        self.common = set(small)

    def is_proper(self, word):
        return word.lower() in self.words

    def is_common(self, word):
        """Whether the KJV uses the word in small letters inside a sentence."""
        return word.lower() in self.common

    def word(self, word, first):
        """One word of capitals in reading case."""
        if not word.isupper() or len(word) == 1:
            return word if first or word != "A" else "a"
        lower = word.lower()
        if first or self.is_proper(lower):
            return lower.capitalize()
        return lower

    def phrase(self, phrase):
        """A key or a heading in capitals as it reads in a sentence."""
        out = []
        first = True
        for token in re.split(r"([A-Za-z]+)", phrase):
            if token and token[0].isalpha():
                after_hyphen = bool(out) and out[-1].endswith("-") and not out[-1].endswith(" -")
                cased = self.word(token, first)
                after_apostrophe = bool(out) and out[-1].endswith("'")
                if (after_hyphen or after_apostrophe) and token.isupper():
                    cased = cased.lower()
                out.append(cased)
                first = False
            else:
                out.append(token)
        return "".join(out)

    @staticmethod
    def name(key):
        """A name in capitals, "BATH-SHEBA (BATHSHEBA)", as "Bath-sheba (Bathsheba)"."""
        return " ".join(w[:1].upper() + w[1:].lower() if w[:1].isalpha() else
                        w[:2].upper() + w[2:].lower() for w in key.split())

    def text(self, mixed):
        """Running text in which names and headings stand in capitals."""
        def fix(match):
            run = match.group(0)
            return self.phrase(run) if match.start() == 0 else self._inner(run)
        return re.sub(r"\b[A-Z][A-Z'-]+(?:[ ,]+[A-Z][A-Z'-]+)*\b", fix, mixed)

    def _inner(self, run):
        """Capitals inside a sentence: a name keeps its capital, a word the KJV writes small
        does not; a word the KJV lacks is taken for a name."""
        cased = self.phrase(run)
        head = re.sub(r"[^A-Za-z]", "", run.split()[0])
        if self.is_common(head) and not self.is_proper(head):
            cased = cased[:1].lower() + cased[1:]
        return cased
