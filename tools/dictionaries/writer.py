"""Writing a book as a dictionary file: the program's XML layout, framed as qCompress frames it."""

import struct
import zlib

MAX_NAME_LENGTH = 49
LINE_BREAK = "\n"  # inside a meaning; written as CR LF character references

_INDENT = "    "


class Word:
    def __init__(self, name, meanings, source=""):
        self.name = name
        self.meanings = list(meanings)
        self.source = source  # the source entry it was made from, for checking; not written


class Chapter:
    def __init__(self, name, words):
        self.name = name
        self.words = list(words)


class Book:
    def __init__(self, name, chapters):
        self.name = name
        self.chapters = list(chapters)


class FormatError(ValueError):
    pass


def _escape(value):
    return (value.replace("&", "&amp;").replace('"', "&quot;")
            .replace("<", "&lt;").replace(">", "&gt;"))


def _check_name(name, what):
    if not name or len(name) > MAX_NAME_LENGTH:
        raise FormatError("%s name must have 1 to %d characters: %r"
                          % (what, MAX_NAME_LENGTH, name))
    _check_characters(name, what)
    if LINE_BREAK in name:
        raise FormatError("%s name holds a line break: %r" % (what, name))


def _check_characters(value, what):
    for char in value:
        if (ord(char) < 0x20 and char != LINE_BREAK) or char in "\ufffe\uffff":
            raise FormatError("%s holds the control character %r: %r" % (what, char, value))


def _check_meaning(meaning, word):
    if not meaning:
        raise FormatError("empty meaning in %r" % word)
    if "<" in meaning:
        raise FormatError("meaning of %r holds '<': %r" % (word, meaning))
    _check_characters(meaning, "meaning of %r" % word)


def _start(depth, element, attribute, value, empty=False):
    return '%s<%s %s="%s"%s>' % (_INDENT * depth, element, attribute, value, "/" if empty else "")


def _meaning_value(meaning):
    return _escape(meaning).replace(LINE_BREAK, "&#13;&#10;")


def book_xml(book):
    """The book as the UTF-8 bytes of its XML document."""
    _check_name(book.name, "book")
    lines = ['<?xml version="1.0"?>', _start(0, "BOOK", "NAME", _escape(book.name))]
    for chapter in book.chapters:
        _check_name(chapter.name, "chapter")
        lines.append(_start(1, "CHAPTER", "NAME", _escape(chapter.name)))
        for word in chapter.words:
            _check_name(word.name, "word")
            lines.append(_start(2, "WORD", "NAME", _escape(word.name)))
            if not word.meanings:
                raise FormatError("word without meanings: %r" % word.name)
            for meaning in word.meanings:
                _check_meaning(meaning, word.name)
                lines.append(_start(3, "MEANING", "TEXT", _meaning_value(meaning), empty=True))
            lines.append(_INDENT * 2 + "</WORD>")
        lines.append(_INDENT + "</CHAPTER>")
    lines.append("</BOOK>")
    return ("\n".join(lines) + "\n").encode("utf-8")


def frame(xml):
    """XML framed as qCompress frames it: big-endian length, then a level-9 zlib stream."""
    return struct.pack(">I", len(xml)) + zlib.compress(xml, 9)


def book_file(book):
    return frame(book_xml(book))
