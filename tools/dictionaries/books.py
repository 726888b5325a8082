"""The six books, in the program's order (by size of the stored file, smallest first)."""

import collections
import re

import classify
import text
from writer import LINE_BREAK, MAX_NAME_LENGTH, Book, Chapter, Word

NAME_MEANINGS_TITLE = "Bible Name Meanings"
MEN_TITLE = "Men of the Bible"
WOMEN_TITLE = "Women of the Bible"
GENERAL_TITLE = "Nave's Topical Dictionary"
NAMES_TITLE = "Dictionary of Bible Names"
THEMES_TITLE = "Themes of the Bible"

MAX_NAME_MEANING = 72
MAX_VERSE_LINES_WOMEN = 100
MAX_THEME_VERSES = 34  # with the reference line and an ellipsis, 36 lines in one meaning
MAX_THEME_MEANINGS = 14
THEME_SPLIT_ABOVE = 48  # references; a larger topic becomes one theme per point

MEN_TOPICS = ("Callings and Relations of Men", (
    "FATHER", "SON", "BROTHER", "HUSBAND", "FATHER-IN-LAW", "SON-IN-LAW", "YOUNG MEN",
    "MAN", "KING", "PRIEST", "HIGH PRIEST", "LEVITES", "PROPHETS", "APOSTLE", "ELDER",
    "JUDGE", "SCRIBE (S)", "SHEPHERD", "FISHERMEN", "HUSBANDMAN", "SOLDIERS", "SERVANT",
    "MASTER", "STEWARD", "MERCHANT", "PHYSICIAN", "ARTISAN", "SMITH", "BAKER", "PUBLICANS",
    "SINGERS"))
WOMEN_TOPICS = (
    ("Women in Scripture", ("WOMEN",)),
    ("Wives and Mothers", ("WIFE", "MOTHER", "MOTHER-IN-LAW", "BARRENNESS", "CONCUBINAGE")),
    ("Daughters", ("DAUGHTER", "DAUGHTER-IN-LAW", "MAIDEN", "VIRGIN")),
    ("Widows", ("WIDOW",)),
    ("Callings of Women", ("PROPHETESSES", "MIDWIFERY", "NURSE", "WEAVING")),
)
THEME_GROUPS = {
    1000: "1000 God", 2000: "2000 Christ", 3000: "3000 Salvation", 4000: "4000 Worship",
    5000: "5000 The Church", 6000: "6000 Christian Life", 7000: "7000 Sin and Evil",
    8000: "8000 Home and Society", 9000: "9000 Last Things",
}

_TRAILING_SEPARATORS = re.compile(r"[\s;,:]+$")


def _word_sort_key(word):
    return (word.name.lower(), word.name)


def letter_chapters(words):
    """Words filed under the capital letter their names begin with, letters in order."""
    by_letter = collections.defaultdict(list)
    for word in words:
        letter = text.to_ascii(word.name)[:1].upper()
        if not letter.isalpha():
            raise ValueError("word name does not begin with a letter: %r" % word.name)
        by_letter[letter].append(word)
    return [Chapter(letter, sorted(by_letter[letter], key=_word_sort_key))
            for letter in sorted(by_letter)]


def fit_name(name):
    """A word name within the limit: parentheses go first, then words at the end."""
    if len(name) <= MAX_NAME_LENGTH:
        return name
    shorter = re.sub(r"\s*\([^)]*\)", "", name).strip()
    if len(shorter) <= MAX_NAME_LENGTH:
        return shorter
    return shorter[:MAX_NAME_LENGTH - 3].rsplit(" ", 1)[0].rstrip(" ,;.") + "..."


class Writer:
    """Turns the library's entries into printed meanings."""

    def __init__(self, library):
        self.library = library

    # Points of the topical Bible.

    def point_head(self, point):
        return _TRAILING_SEPARATORS.sub("", self.library.proper.text(point.head))

    def point_text(self, point):
        head = self.point_head(point)
        items = [t for t in (self.point_text(i) for i in point.items) if t]
        if not items:
            return head
        if not head:
            return "; ".join(items)
        return "%s: %s" % (head, "; ".join(items))

    def identity_points(self, identity):
        """The points of one bearer, one text per point, cross-references left out."""
        points = [p for p in identity.points if not p.is_cross_reference()]
        texts = []
        if identity.number is not None and points:
            first = points.pop(0)
            texts.append(self.point_head(first))
            texts.extend(self.point_text(i) for i in first.items if not i.is_cross_reference())
        texts.extend(self.point_text(p) for p in points)
        return [t for t in texts if t]

    def bearer_name(self, bearer):
        """A bearer's name: a name in capitals as a name, a subject as a phrase."""
        proper = self.library.proper
        name = proper.phrase(bearer.key) if bearer.kind == classify.SUBJECT else \
            proper.name(bearer.key)
        if bearer.identity.number is not None:
            name = "%s (%d)" % (name, bearer.identity.number)
        return fit_name(name)

    def topic_name(self, key):
        return fit_name(self.library.proper.phrase(key))

    # Verses.

    def verses_of(self, references):
        keys = []
        seen = set()
        for osis_ref, _ in references:
            for key in self.library.bible.resolve(osis_ref):
                if key not in seen:
                    seen.add(key)
                    keys.append(key)
        return keys

    def verse_line(self, verse_key):
        bible = self.library.bible
        return "%s %s" % (bible.cite_verse(verse_key), bible.verses[verse_key].text)

    def with_verses(self, point_text, references, limit):
        keys = self.verses_of(references)
        lines = [point_text] + [self.verse_line(k) for k in keys[:limit]]
        if len(keys) > limit:
            lines.append("\u2026")
        return LINE_BREAK.join(lines)

    def strongs_line(self, number):
        return self.library.entries[number].line()


def name_meanings(library):
    """Book 0: each KJV name once, with what it means (ASCII, one short meaning)."""
    words = {}
    for name in library.names.ordered():
        spelling = text.to_ascii(name.spelling)
        gloss = _short_gloss(text.to_ascii(library.names.gloss(name.number)))
        if gloss and spelling not in words:
            words[spelling] = Word(spelling, [gloss], name.number)
    words = list(words.values())
    return Book(NAME_MEANINGS_TITLE, letter_chapters(words))


def _short_gloss(gloss):
    gloss = gloss.strip(" ;,.")
    if len(gloss) > MAX_NAME_MEANING:
        gloss = re.sub(r"\s*\([^)]*\)", "", gloss).strip(" ;,.")
    while len(gloss) > MAX_NAME_MEANING and re.search(r"[;,]", gloss):
        gloss = re.split(r"[;,](?=[^;,]*$)", gloss)[0].strip()
    if len(gloss) > MAX_NAME_MEANING:
        gloss = gloss[:MAX_NAME_MEANING + 1].rsplit(" ", 1)[0]
    return text.first_upper(gloss)


def _person_words(writer, bearers):
    words = []
    for bearer in bearers:
        meanings = writer.identity_points(bearer.identity)
        if bearer.number:
            meanings.insert(0, writer.strongs_line(bearer.number))
        if meanings:
            words.append(Word(writer.bearer_name(bearer), meanings, _source(bearer)))
    return words


def _source(bearer):
    number = bearer.identity.number
    return "%s%s %s" % (bearer.key, "" if number is None else " #%d" % number, bearer.number or "")


def _topic_words(writer, keys, meanings_of):
    words = []
    for key in keys:
        topic = writer.library.topics[key]
        meanings = [m for identity in topic.identities for m in meanings_of(identity)]
        if meanings:
            words.append(Word(writer.topic_name(key), meanings, key))
    return words


def men(library):
    writer = Writer(library)
    title, keys = MEN_TOPICS
    bearers = [b for b in library.of_kind(classify.MAN) if b.key not in keys]
    chapters = letter_chapters(_person_words(writer, bearers))
    chapters.append(Chapter(title, _topic_words(writer, keys, writer.identity_points)))
    return Book(MEN_TITLE, chapters)


def _expanded_points(writer, identity):
    points = [p for p in identity.points if not p.is_cross_reference()]
    expanded = []
    if identity.number is not None and points:
        first = points.pop(0)
        if writer.point_head(first):
            expanded.append(writer.with_verses(writer.point_head(first), first.references,
                                               MAX_VERSE_LINES_WOMEN))
        points = [i for i in first.items if not i.is_cross_reference()] + points
    for point in points:
        point_text = writer.point_text(point)
        if point_text:
            expanded.append(writer.with_verses(point_text, point.all_references(),
                                               MAX_VERSE_LINES_WOMEN))
    return expanded


def _women_topic_words(writer, key):
    """A topic in the women's topic chapters: a word per point, a meaning per reference."""
    words = []
    title = writer.topic_name(key)
    for point in writer.library.topics[key].all_points():
        meanings = _reference_meanings(writer, point.all_references(), MAX_VERSE_LINES_WOMEN)
        if point.label.strip(".,;: ") and meanings:
            name = fit_name("%s, %s" % (title, _lower_first(writer, point.label)))
            words.append(Word(name, meanings, key))
    return words


def women(library):
    writer = Writer(library)
    topic_keys = {key for _, keys in WOMEN_TOPICS for key in keys}
    words = []
    for bearer in library.of_kind(classify.WOMAN):
        if bearer.key in topic_keys:
            continue
        meanings = _expanded_points(writer, bearer.identity)
        if bearer.number:
            meanings.insert(0, writer.strongs_line(bearer.number))
        if meanings:
            words.append(Word(writer.bearer_name(bearer), meanings, _source(bearer)))
    chapters = letter_chapters(words)
    for title, keys in WOMEN_TOPICS:
        chapters.append(Chapter(title, [w for k in keys for w in _women_topic_words(writer, k)]))
    return Book(WOMEN_TITLE, chapters)


def general(library):
    """Book 3: the subjects, places and groups of the topical Bible (ASCII)."""
    writer = Writer(library)
    bearers = library.of_kind(classify.SUBJECT, classify.PLACE, classify.GROUP)
    keys_in_book = {b.key for b in bearers}
    words = []
    for bearer in bearers:
        meanings = writer.identity_points(bearer.identity)
        meanings.extend(_kept_cross_references(writer, bearer.identity, keys_in_book))
        meanings = [text.to_ascii(m) for m in meanings]
        if meanings:
            words.append(Word(text.to_ascii(writer.bearer_name(bearer)), meanings, _source(bearer)))
    return Book(GENERAL_TITLE, letter_chapters(words))


def _kept_cross_references(writer, identity, keys_in_book):
    kept = []
    for point in identity.points:
        if point.is_cross_reference() and point.see and all(k in keys_in_book for k in point.see):
            kept.append("See " + "; ".join(writer.topic_name(k) for k in point.see))
    return kept


def _compact_occurrences(bible, verse_keys):
    """Verses as "Ge 17:5,9; 18:6; Ex 2:1"."""
    parts = []
    last_book = last_chapter = None
    for book, chapter, verse in verse_keys:
        if book == last_book and chapter == last_chapter:
            parts[-1] += ",%d" % verse
        elif book == last_book:
            parts.append("%d:%d" % (chapter, verse))
        else:
            parts.append("%s %d:%d" % (bible.abbreviations[book], chapter, verse))
        last_book, last_chapter = book, chapter
    return "; ".join(parts)


def dictionary_of_names(library):
    """Book 4: every name with its Strong's line, first mention, occurrences and bearers (ASCII)."""
    writer = Writer(library)
    bearers_of = collections.defaultdict(list)
    for bearer in library.of_kind(classify.MAN, classify.WOMAN, classify.PLACE, classify.GROUP):
        if bearer.number:
            bearers_of[bearer.number].append(bearer)
    words = []
    for name in library.names.ordered():
        entry = name.entry
        meanings = ["%s %s (%s): %s" % (entry.number, entry.transliteration,
                                        entry.pronunciation, entry.body)]
        if name.verses:
            meanings.append("First mention: " + writer.verse_line(name.verses[0]))
            meanings.append("Occurs in %d verse%s: %s" % (
                len(name.verses), "" if len(name.verses) == 1 else "s",
                _compact_occurrences(library.bible, name.verses)))
        for bearer in bearers_of[name.number]:
            said = ". ".join(writer.identity_points(bearer.identity))
            if said:
                meanings.append("%s: %s" % (writer.bearer_name(bearer), said))
        words.append(Word(text.to_ascii(name.spelling), [text.to_ascii(m) for m in meanings],
                          name.number))
    return Book(NAMES_TITLE, letter_chapters(words))


def read_theme_table(path):
    """The reviewed assignments of topics to theme groups: "group<TAB>KEY" lines."""
    table = collections.defaultdict(list)
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            group, key = line.split("\t")
            table[int(group)].append(key)
    return table


def _unique_references(points):
    references = []
    seen = set()
    for point in points:
        for reference in point.all_references():
            if reference[0] not in seen:
                seen.add(reference[0])
                references.append(reference)
    return references


def _reference_meanings(writer, references, verse_limit):
    """One meaning per reference: the reference, then its verses, a line each."""
    bible = writer.library.bible
    meanings = []
    for reference in references:
        keys = writer.verses_of([reference])
        if not keys:
            continue
        lines = [bible.cite(keys)]
        lines.extend("%d:%d %s" % (k[1], k[2], bible.verses[k].text) for k in keys[:verse_limit])
        if len(keys) > verse_limit:
            lines.append("\u2026")
        meanings.append(LINE_BREAK.join(lines))
    return meanings


def _theme_meanings(writer, points):
    references = _unique_references(points)[:MAX_THEME_MEANINGS]
    return _reference_meanings(writer, references, MAX_THEME_VERSES)


def _theme_parts(writer, key):
    """A topic as one theme, or, when it has more references than one theme shows,
    one theme per point: (title, points) pairs."""
    topic = writer.library.topics[key]
    title = writer.topic_name(key)
    points = topic.all_points()
    if len(_unique_references(points)) <= THEME_SPLIT_ABOVE:
        return [(title, points)]
    parts = []
    for point in points:
        if point.label.strip(".,;: ") and point.all_references():
            parts.append(("%s, %s" % (title, _lower_first(writer, point.label)), [point]))
    return parts


def _lower_first(writer, label):
    """A point's label, cased for use after a comma: small first letter unless it is a name."""
    label = label.lstrip(".,;: ")
    cased = _TRAILING_SEPARATORS.sub("", writer.library.proper.text(label))
    first = re.sub(r"['\u2019]s$", "", label.split()[0].strip(",;:.()")) if label else ""
    if writer.library.is_name(first):
        return cased
    return cased[:1].lower() + cased[1:]


def themes(library, table):
    """Book 5: nine numbered groups of themes; each meaning a reference with its verses."""
    writer = Writer(library)
    unknown = [k for group in table for k in table[group]
               if group not in THEME_GROUPS or k not in library.topics]
    if unknown:
        raise ValueError("theme table names unknown groups or topics: %s" % unknown)
    chapters = []
    for group in sorted(THEME_GROUPS):
        keys = sorted(table.get(group, []), key=lambda k: (writer.topic_name(k).lower(), k))
        words = []
        for key in keys:
            for title, points in _theme_parts(writer, key):
                meanings = _theme_meanings(writer, points)
                if meanings:
                    number = group + len(words) + 1
                    if number >= group + 1000:
                        raise ValueError("more than 999 themes in group %d" % group)
                    words.append(Word(fit_name("%d %s" % (number, title)), meanings, key))
        chapters.append(Chapter(THEME_GROUPS[group], words))
    return Book(THEMES_TITLE, chapters)
