#pragma once

#include <QString>

// Limits on what the word search hands to QRegExp. Its parser recurses once per open group,
// writes counted repetitions out and joins the end of each piece to the start of the next;
// its matcher walks every transition of the built automaton for each character of each
// name, and matches each look-ahead inside the one around it. A text past one of these limits
// finds nothing, as an invalid expression does; so does, without being built, a text whose
// syntax alone QRegExp refuses (an unclosed group or set, a quantifier with nothing to
// repeat, a malformed count), since its parser goes on past the fault.
namespace SearchBounds {
// Groups of any kind, open at once: a few hundred bytes of stack each while parsing.
constexpr int maxGroupDepth = 100;
// Look-aheads open at once: each is matched from inside the one around it.
constexpr int maxLookaheadDepth = 4;
// Look-aheads in all, counted repetitions written out: each is matched anew at every position
// of every name, those inside it at every position it reaches.
constexpr int maxLookaheads = 16;
// Back references in all, counted repetitions written out: QRegExp builds them in quadratic
// time.
constexpr int maxBackReferences = 100;
// Characters and sets, counted repetitions written out: the longest text a line edit holds.
constexpr int maxPositions = 32767;
// Transitions beyond one per position, into a character or a set of listed characters.
constexpr int maxNarrowBranching = 10000;
// Transitions beyond one per position, into a wildcard, a class or a range: such states stay
// alive along a whole name.
constexpr int maxBroadBranching = 8;
} // namespace SearchBounds

// Whether the word search may build and match the text as its expression.
bool isWithinSearchBounds(const QString &pattern);
