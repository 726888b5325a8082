"""Everything the books are made from, read once: the KJV, Strong's, the topical Bible,
and each topical bearer linked to its Strong's name and filed by kind."""

import classify
import casing
import names


class Bearer:
    """One identity of a topical entry, filed as a man, woman, place, group or subject."""

    def __init__(self, topic, identity, kind, numbers):
        self.topic = topic
        self.identity = identity
        self.kind = kind
        self.numbers = numbers  # linked Strong's numbers, best first

    @property
    def key(self):
        return self.topic.key

    @property
    def number(self):
        return self.numbers[0] if self.numbers else None


class Library:
    def __init__(self, bible, entries, topics):
        self.bible = bible
        self.entries = entries
        self.topics = topics
        cited = [r for key in sorted(topics) for p in topics[key].all_points()
                 for r in p.all_references()]
        bible.learn_abbreviations(cited)
        self.names = names.NameIndex(entries, bible)
        self.proper = casing.ProperWords(bible)
        self.bearers = self._file_bearers()
        self._name_spellings = set(self.names.by_spelling) | {
            s for b in self.bearers if b.kind != classify.SUBJECT
            for s in classify.spellings(b.key)}

    def is_name(self, word):
        """Whether a word is a name: the KJV writes it so, or a name entry spells it so."""
        return self.proper.is_proper(word) or names.spelling_key(word) in self._name_spellings

    def _file_bearers(self):
        bearers = []
        for key in sorted(self.topics):
            topic = self.topics[key]
            evidence = self._name_evidence(classify.spellings(key))
            for identity in topic.identities:
                if not classify.opening(identity):
                    continue
                numbers = classify.link(identity, key, self.names, self.bible)
                entry = self.entries[numbers[0]] if numbers else None
                kind = classify.kind(identity, key, entry, evidence)
                if kind not in (classify.MAN, classify.WOMAN):
                    numbers = numbers if kind in (classify.PLACE, classify.GROUP) else []
                bearers.append(Bearer(topic, identity, kind, numbers))
        return bearers

    def _name_evidence(self, spellings):
        if any(self.proper.is_proper(s) for s in spellings):
            return classify.KJV_NAME
        if any(self.proper.is_common(s) for s in spellings):
            return classify.NOT_A_NAME
        return classify.UNKNOWN

    def of_kind(self, *kinds):
        return [b for b in self.bearers if b.kind in kinds]
