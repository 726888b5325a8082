"""Telling the bearers of the topical Bible's names apart: men, women, places, groups, subjects.

The first words of a bearer's first point say most ("Wife of", "Son of", "A city of");
the Strong's wording of the linked name ("Israelitess", "a place in") and plural keys
("-ites", "-ims") decide where the points are silent.
"""

import collections
import re

import names

MAN, WOMAN, PLACE, GROUP, SUBJECT = "man", "woman", "place", "group", "subject"
KJV_NAME, UNKNOWN, NOT_A_NAME = "kjv name", "unknown", "not a name"


def _words(*groups):
    return re.compile(r"\b(?:%s)(?:s|es)?\b" % "|".join(" ".join(groups).split()), re.IGNORECASE)


_WOMAN_ROLE = _words("""wife wives daughter daughters mother sister widow queen concubine
    prophetess woman women maid maiden maidservant handmaid handmaiden harlot grandmother
    mother-in-law daughter-in-law nurse bride mistress sorceress virgin lady princess
    granddaughter aunt niece \\w+itess \\w+itesses female heroine girl damsel""")
_PLACE_ROLE = _words("""city cities town towns village villages place places mountain mountains
    mount river rivers brook stream valley vale plain plains district region country province
    land well wells pool fountain spring wilderness desert hill hills island isle station camp
    encampment capital sea lake gate tower seaport port harbor haven stronghold fortress
    cave garden field pass suburb kingdom territory headland promontory range peak
    ridge height heights ford hamlet site locality coast shore tract wood forest cliff crag
    bay gulf waters residence dwelling-place altar heap pillar monument rock empire""")
_GROUP_ROLE = _words("""people peoples tribe tribes family families nation nations descendants
    inhabitants clan clans sect race posterity dwellers natives citizens residents
    aborigines giants offspring followers party""")
_MAN_ROLE = _words("""son sons father brother brothers king levite levites priest priests prophet
    chief captain officer man men husband grandson nephew uncle governor prince
    ruler judge scribe benjamite gadite gileadite porter singer musician overseer
    leader head apostle eunuch chamberlain soldier warrior steward treasurer watchman
    herdsman shepherd commander counselor counsellor recorder secretary deputy proconsul
    tetrarch emperor pharaoh progenitor patriarch chieftain duke nobleman elder
    workman builder craftsman artificer silversmith coppersmith tanner lawyer rabbi
    pharisee centurion jailer publican magician sorcerer astrologer seer gatekeeper
    doorkeeper bondman cupbearer baker butler armorbearer armor-bearer heir kinsman
    brother-in-law father-in-law son-in-law grandfather guard courier ambassador envoy
    spy spies giant nethinim""")
# Words that name a person without saying which sex.
_PERSON_ROLE = _words("""descendant servant disciple christian believer convert companion friend
    merchant keeper noble ancestor founder \\w+ite \\w+ites egyptian philistine syrian
    persian babylonian physician teacher slave twin firstborn first-born cousin
    messenger gentile roman greek jew person member one child hero mighty captive exile
    older younger eldest youngest surnamed""")
_SUBJECT_ROLE = _words("""god goddess idol deity symbolic incorrectly erroneously month
    general scripture unclassified miscellany instance measure weight coin term title
    animal beast bird creature angel archangel""")
# A name or title of Christ, or God's messenger, is no man of the Bible.
_DIVINE = re.compile(r"\bname (?:of|for) (?:Jesus|Christ)\b|\bmessenger of God\b|"
                     r"\btitle of Christ\b|^Alpha and Omega\b", re.IGNORECASE)
_OLD_NAME_OF_A_PLACE = re.compile(r"\b(?:ancient|old|former) name\b|"
                                  r"\bname of (?:mount|the city|a city|the river)\b",
                                  re.IGNORECASE)
_ROLE_END = re.compile(
    r"\s(?:of|who|which|whom|whose|that|in|from|to|by|at|on|with|after|under|for|"
    r"mentioned|called|named|and|or)\s|[,;:(.]|\d")
_ROLE_LEAD = re.compile(r"^(?:also called [^,]*,\s*|\(|one of (?:the )?|probably |perhaps |"
                        r"possibly |an unknown )", re.IGNORECASE)
# Openings that speak of one or more persons whatever the words after them.
_PERSONS_LEAD = re.compile(r"^\(?(?:(?:the )?name of (?:two |three |four |several )?|"
                           r"(?:one )?of the (?:family|house|tribe|sons|descendants) of )",
                           re.IGNORECASE)
_PLURAL_PEOPLE_KEY = re.compile(r"(?:ITES|IMS|ANS|EES|INES)$")
_ONE_OF = re.compile(r"^\(?(?:one|each|any) of\b", re.IGNORECASE)
_NUMBER_WORD = re.compile(r"\b(?:two|three|four|five|six|seven|eight|nine|ten|several|\d+)\b",
                          re.IGNORECASE)
_STRONGS_PLACE = re.compile(
    r"\b(?:a place|two places|places|a city|a town|a region|a mountain|a mount|a river|"
    r"a stream|a district|a country|a valley|a brook|a well|a desert|the region|a hill|"
    r"an island|a spring|a fountain|a crag|a rock|a plain|the country|a province|the desert|"
    r"a summit|a peak|a height)\b")
_STRONGS_GROUP = re.compile(r"\b(?:collectively|inhabitants?|descendants?|or descendant|tribe|"
                            r"people|posterity|patronymic|patrial|follower)\b", re.IGNORECASE)
_STRONGS_MAN = re.compile(r"\b(?:Israelites?|man|men|king|son|sons|brother|priest|prophet|"
                          r"Levite|chief|apostle|officer|eunuch|Temple Servant|"
                          r"Egyptian|Persian|Babylonian|Roman|Greek|Syrian|Philistine|"
                          r"Christian|opposer|official|a relative|the name of|Nethinim)\b"
                          r"|^\S+ (?:an?|the) \w+ite\b")
_STRONGS_WOMAN = re.compile(r"\b(?:Israelitess(?:es)?|\w+itess(?:es)?|woman|women|wife|daughter|"
                            r"mother|sister|queen|concubine|female|maid)s?\b", re.IGNORECASE)
_STRONGS_MALE = re.compile(r"\b(?:Israelites?|man|men|king|son|sons|brother|priest|prophet|"
                           r"Levite|apostle|eunuch)\b")
_ALSO_CALLED = re.compile(r"^\(?(?:also|otherwise) (?:called|spelled|known as|named)\b[^,;]*\)?$",
                          re.IGNORECASE)
_HER = re.compile(r"\b(?:her|she|herself)\b", re.IGNORECASE)
_HIS = re.compile(r"\b(?:his|he|him|himself)\b", re.IGNORECASE)


def spellings(key):
    """Spellings of a person's name in a key such as "BATH-SHEBA (BATHSHEBA)"."""
    found = [key.split("(")[0]] + re.findall(r"\(([^)]*)\)", key)
    return [names.spelling_key(s) for s in found if names.spelling_key(s)]


def link(identity, key, name_index, bible):
    """The Strong's numbers of the name that an identity's references tag, best first.

    Without a tagged word in those verses, a name of the same spelling counts if the KJV
    tags it in one of the chapters referred to (the source's references are at times a
    verse off); without references, any name of the same spelling counts."""
    wanted = set(spellings(key))
    votes = collections.Counter()
    chapters = set()
    for point in identity.points:
        for osis_ref, _ in point.all_references():
            for verse_key in bible.resolve(osis_ref)[:50]:
                chapters.add(verse_key[:2])
                for numbers, form in bible.verses[verse_key].words:
                    if names.spelling_key(form) in wanted:
                        for number in numbers:
                            if number in name_index.names:
                                votes[number] += 1
    ranked = sorted(votes.items(), key=lambda item: (-item[1], names.number_order(item[0])))
    if ranked:
        return [number for number, _ in ranked]
    by_spelling = []
    for spelling in sorted(wanted):
        for number in name_index.by_spelling.get(spelling, []):
            verses = name_index.names[number].verses
            if not chapters or any(v[:2] in chapters for v in verses):
                by_spelling.append(number)
    return by_spelling


def _opening_point(identity):
    for point in identity.points:
        if point.head and not point.is_cross_reference() and not _ALSO_CALLED.match(point.head):
            return point
        for item in point.items:
            if item.head and not item.is_cross_reference():
                return item
    return None


def opening(identity):
    """The first thing an identity's points say of its bearer."""
    point = _opening_point(identity)
    return point.head if point else ""


def _is_heading(identity):
    """Whether the opening is a heading such as "Merchants of" (references follow)."""
    point = _opening_point(identity)
    return bool(point) and bool(re.search(r"\bof[,;:.]?$", point.label))


def role(opening_text):
    """The words naming what a bearer is: "Son" of "Son of Micah", "The second wife"."""
    phrase = opening_text
    while True:
        shorter = _ROLE_LEAD.sub("", phrase, count=1)
        if shorter == phrase:
            break
        phrase = shorter
    if phrase.lower().startswith("of "):
        return ""  # "Of women": what the entry is about, not what its bearer is
    found = _ROLE_END.search(" " + phrase + " ")
    return phrase[:max(found.start() - 1, 0)] if found else phrase


def _conjunct_roles(opening_text):
    """The roles of "A Canaanite and the father-in-law of Judah": one per part."""
    before_reference = re.split(r"\s\d|\b(?:who|which|whose|that)\b", opening_text)[0]
    return [role(part) for part in re.split(r",?\s+and\s+", before_reference)]


def _pronoun_lean(identity):
    said = " ".join(p.head + " " + " ".join(i.head for i in p.items) for p in identity.points)
    return len(_HER.findall(said)) - len(_HIS.findall(said))


def _sex(identity, role_words, strongs_entry):
    """For a person whose role does not say: the other parts of the opening, Strong's
    wording, then pronouns."""
    for part in [role_words] + _conjunct_roles(opening(identity)):
        if _WOMAN_ROLE.search(part):
            return WOMAN
        if _MAN_ROLE.search(part):
            return MAN
    described = strongs_entry.description if strongs_entry else ""
    if _STRONGS_WOMAN.search(described) and not _STRONGS_MALE.search(described):
        return WOMAN
    return WOMAN if _pronoun_lean(identity) > 0 else MAN


def _kind_from_role(role_words, key, identity, strongs_entry):
    if _SUBJECT_ROLE.search(role_words):
        return SUBJECT
    if _WOMAN_ROLE.search(role_words):
        return WOMAN
    if _PLACE_ROLE.search(role_words):
        return PLACE
    if _GROUP_ROLE.search(role_words) or _PLURAL_PEOPLE_KEY.search(key):
        return GROUP
    if _MAN_ROLE.search(role_words):
        return MAN
    person = _PERSON_ROLE.search(role_words)
    if person:
        if _is_plural(person.group(0)) and not _NUMBER_WORD.search(role_words) and not \
                _ONE_OF.match(opening(identity)):
            return GROUP  # "Believers", "Freedmen": a people, not one person
        return _sex(identity, role_words, strongs_entry)
    return None


def _is_plural(word):
    return bool(re.search(r"[^s]s$|men$", word))


def _kind_from_strongs(identity, strongs_entry):
    described = strongs_entry.description
    if _STRONGS_WOMAN.search(described) or _STRONGS_MAN.search(described):
        return _sex(identity, "", strongs_entry)
    if _STRONGS_PLACE.search(described):
        return PLACE
    if _STRONGS_GROUP.search(described):
        return GROUP
    return SUBJECT


def kind(identity, key, strongs_entry, name_evidence):
    """The kind of one bearer of a key.

    `strongs_entry` is the linked name's entry or None. `name_evidence` says how sure it
    is that the key is a name without one: KJV_NAME when the KJV writes it as a name,
    UNKNOWN when the KJV lacks the word, NOT_A_NAME when it has it in small letters.
    Only names can be men, women, places or groups; an unknown word needs a role word
    that says man or woman.
    """
    opening_text = opening(identity)
    heading = _is_heading(identity)
    role_words = "" if heading else role(opening_text)
    if _DIVINE.search(opening_text):
        return SUBJECT
    if heading and _PLACE_ROLE.search(opening_text.split(" of")[0]):
        return PLACE  # "Plains of", "Mount of"
    if heading and _GROUP_ROLE.search(opening_text.split(" of")[0]):
        return GROUP  # "Tribe of"
    if strongs_entry is None and name_evidence == NOT_A_NAME:
        return SUBJECT
    if strongs_entry is None and name_evidence == UNKNOWN:
        if _PERSON_ROLE.search(role_words):
            return SUBJECT
        found = _kind_from_role(role_words, "", identity, None)
        return found if found in (MAN, WOMAN) else SUBJECT
    persons = _PERSONS_LEAD.match(opening_text)
    if persons:
        rest = role(opening_text[persons.end():])
        found = _kind_from_role(rest, "", identity, strongs_entry)
        if found in (PLACE, SUBJECT):
            return found
        return found if found == WOMAN else _sex(identity, rest, strongs_entry)
    if _OLD_NAME_OF_A_PLACE.search(opening_text):
        return PLACE
    plural_key = "" if _MAN_ROLE.search(role_words) or _ONE_OF.match(opening_text) else \
        key.split("(")[0].strip()
    found = _kind_from_role(role_words, plural_key, identity, strongs_entry)
    if found == GROUP and _ONE_OF.match(opening_text):
        return _sex(identity, "", strongs_entry)  # "One of Nebo's family"
    if found:
        return found
    if _PLURAL_PEOPLE_KEY.search(key.split("(")[0].strip()):
        return GROUP
    if strongs_entry is None:
        return SUBJECT
    return _kind_from_strongs(identity, strongs_entry)
