#!/usr/bin/env python3
"""Prints a seeded random sample of each book's words beside the source entries they were
made from, for checking by eye. Usage: spotcheck.py [--exports DIR] [--seed N] [--count N]"""

import argparse
import random

import generate

_SHOWN = 300  # characters of each meaning


def _source_text(lib, source):
    """The source entry of a word: a Strong's entry, or a topical entry's points."""
    parts = source.split()
    shown = []
    for part in parts:
        if part in lib.entries:
            shown.append("  Strong's: " + lib.entries[part].line()[:_SHOWN])
    key = source.split(" #")[0].strip()
    key = key if key in lib.topics else " ".join(p for p in parts if p not in lib.entries)
    if key in lib.topics:
        for identity in lib.topics[key].identities:
            heads = [p.head for p in identity.points if p.head][:3]
            shown.append("  Nave %s #%s: %s" % (key, identity.number, " | ".join(heads)[:_SHOWN]))
    return "\n".join(shown)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--exports", help="folder of saved mod2imp exports (MODULE.imp)")
    parser.add_argument("--seed", type=int, default=5)
    parser.add_argument("--count", type=int, default=30)
    args = parser.parse_args()

    lib = generate.read_library(args.exports)
    made = generate.make_books(lib)
    for role, book in enumerate(made):
        sample = random.Random(args.seed * 10 + role)
        filed = [(chapter.name, word) for chapter in book.chapters for word in chapter.words]
        print("=" * 20, role, book.name)
        for number, (chapter, word) in enumerate(sample.sample(filed, args.count), 1):
            print("%d. [%s] %s" % (number, chapter, word.name))
            for meaning in word.meanings[:4]:
                print("  - " + meaning.replace("\n", " / ")[:_SHOWN])
            print(_source_text(lib, word.source))


if __name__ == "__main__":
    main()
