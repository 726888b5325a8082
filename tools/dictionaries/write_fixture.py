#!/usr/bin/env python3
"""Writes a small dictionary file with the generator's writer, for the program's reader to
read back in the test tst_dictionarywriter. Usage: write_fixture.py OUTPUT.dat"""

import sys

from writer import Book, Chapter, Word, book_file

FIXTURE = Book("Fixture's Book", [
    Chapter("A", [
        Word('Tom & "Jerry" <sc>X</sc>', ['2 > 1 & "so" it\'s', " begins with a blank"]),
        Word("Aleph \u05d0", ["line one\nline two\nline three",
                              "\u201cquoted\u201d \u2014 d\u0101b \u00e9"]),
    ]),
    Chapter("1000 God", [Word("1001 Grace", ["Eph 2:8\n2:8 For by grace are ye saved"])]),
])


def main():
    with open(sys.argv[1], "wb") as out:
        out.write(book_file(FIXTURE))


if __name__ == "__main__":
    main()
