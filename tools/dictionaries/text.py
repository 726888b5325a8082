"""Clean-ups of source text shared by all books."""

import re
import unicodedata

_BLANKS = re.compile(r"\s+")
_BROKEN_POSSESSIVE = re.compile(r"(\w)[\u2019\u00b4'] s\b")
_BLANK_BEFORE_PUNCTUATION = re.compile(r" +([,;:.?!)])")
_BLANK_AFTER_OPENING = re.compile(r"\( +")
_MISSING_BLANK_AFTER_STOP = re.compile(r"([a-z])\.([A-Z][a-z])")

# Letters that NFKD does not take apart into an ASCII letter and marks.
_ASCII_LETTERS = {
    "\u00c6": "AE", "\u00e6": "ae", "\u0152": "OE", "\u0153": "oe",
    "\u00df": "ss", "\u00d8": "O", "\u00f8": "o",
}
_ASCII_PUNCTUATION = {
    "\u2018": "'", "\u2019": "'", "\u201b": "'", "\u00b4": "'", "\u02bc": "'",
    "\u201c": '"', "\u201d": '"', "\u2014": "--", "\u2013": "-", "\u2010": "-",
    "\u2026": "...", "\u00b6": "", "\u00a0": " ",
}


def tidy(text):
    """Blanks collapsed, blanks before punctuation dropped, possessives mended."""
    text = _BLANKS.sub(" ", text).strip()
    text = _BROKEN_POSSESSIVE.sub(r"\1's", text)
    text = _BLANK_BEFORE_PUNCTUATION.sub(r"\1", text)
    text = _MISSING_BLANK_AFTER_STOP.sub(r"\1. \2", text)
    return _BLANK_AFTER_OPENING.sub("(", text)


def to_ascii(text):
    """Text folded to ASCII: accents dropped, typographic marks replaced."""
    out = []
    for char in text:
        if ord(char) < 128:
            out.append(char)
        elif char in _ASCII_PUNCTUATION:
            out.append(_ASCII_PUNCTUATION[char])
        elif char in _ASCII_LETTERS:
            out.append(_ASCII_LETTERS[char])
        else:
            base = unicodedata.normalize("NFKD", char)
            out.append("".join(c for c in base if ord(c) < 128))
    return _BLANKS.sub(" ", "".join(out)).strip()


def first_upper(text):
    return text[:1].upper() + text[1:]
