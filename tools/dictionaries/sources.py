"""Reading the SWORD modules that the books are made from.

Each module is exported with mod2imp (package libsword-utils); an export is a
sequence of entries, each a "$$$key" line followed by the entry's markup.
"""

import subprocess
import xml.etree.ElementTree as ET


def export_module(name):
    """The mod2imp export of one installed module, as text."""
    result = subprocess.run(["mod2imp", name], check=True, capture_output=True)
    return result.stdout.decode("utf-8")


def split_entries(export):
    """The (key, markup) pairs of an export, in module order."""
    entries = []
    key = None
    lines = []
    for line in export.split("\n"):
        if line.startswith("$$$"):
            if key is not None:
                entries.append((key, "\n".join(lines).strip()))
            key = line[3:]
            lines = []
        else:
            lines.append(line)
    if key is not None:
        entries.append((key, "\n".join(lines).strip()))
    return entries


def parse_markup(markup):
    """One entry's markup as an element tree, wrapped in an element of its own."""
    return ET.fromstring("<entry>" + markup + "</entry>")
