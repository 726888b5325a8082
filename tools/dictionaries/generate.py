#!/usr/bin/env python3
"""Makes the six dictionary files of resources/data from the SWORD modules.

Needs the Debian packages libsword-utils, sword-text-kjv, sword-dict-naves,
sword-dict-strongs-hebrew and sword-dict-strongs-greek. Run from anywhere:

    python3 tools/dictionaries/generate.py

The same modules give the same bytes on every run; SHA256SUMS beside this file
records them, and --check compares a fresh run with it without writing anything.
"""

import argparse
import hashlib
import os
import sys

import books
import kjv
import library
import nave
import sources
import strongs
import writer

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "resources", "data"))
SUMS = os.path.join(HERE, "SHA256SUMS")
THEME_TABLE = os.path.join(HERE, "themes.tsv")


def _export(name, exports):
    """A module's export: from a saved mod2imp file in `exports`, or from mod2imp itself."""
    if exports:
        with open(os.path.join(exports, name + ".imp"), encoding="utf-8") as saved:
            return saved.read()
    return sources.export_module(name)


def read_library(exports=None):
    bible = kjv.Bible(_export(kjv.MODULE, exports))
    entries = strongs.read(_export(strongs.HEBREW_MODULE, exports), strongs.hebrew_entry)
    entries.update(strongs.read(_export(strongs.GREEK_MODULE, exports), strongs.greek_entry))
    topics = nave.load_from(_export(nave.MODULE, exports))
    return library.Library(bible, entries, topics)


def make_books(lib):
    """The six books in the program's order."""
    return [
        books.name_meanings(lib),
        books.men(lib),
        books.women(lib),
        books.general(lib),
        books.dictionary_of_names(lib),
        books.themes(lib, books.read_theme_table(THEME_TABLE)),
    ]


def _files(made):
    files = [(book.name + ".dat", writer.book_file(book)) for book in made]
    sizes = [len(data) for _, data in files]
    if sizes != sorted(set(sizes)):
        raise SystemExit("stored sizes do not rise in book order: %s" % sizes)
    return files


def _sums(files):
    return "".join("%s  %s\n" % (hashlib.sha256(data).hexdigest(), name) for name, data in files)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--exports", help="folder of saved mod2imp exports (MODULE.imp)")
    parser.add_argument("--output", default=DATA, help="folder for the .dat files")
    parser.add_argument("--check", action="store_true", help="compare with SHA256SUMS only")
    args = parser.parse_args()

    lib = read_library(args.exports)
    made = make_books(lib)
    files = _files(made)
    sums = _sums(files)
    if args.check:
        with open(SUMS, encoding="utf-8") as recorded:
            same = recorded.read() == sums
        print("same bytes as SHA256SUMS" if same else "differs from SHA256SUMS")
        return 0 if same else 1
    os.makedirs(args.output, exist_ok=True)
    for name, data in files:
        with open(os.path.join(args.output, name), "wb") as out:
            out.write(data)
    with open(SUMS, "w", encoding="utf-8") as out:
        out.write(sums)
    for name, data in files:
        print("%9d  %s" % (len(data), name))
    if lib.bible.unresolved:
        print("references without verses: %s" % ", ".join(sorted(lib.bible.unresolved)),
              file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
