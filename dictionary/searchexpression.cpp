#include "searchexpression.h"

#include <vector>

// The scan below sizes the automaton QRegExp would build, in one pass and without recursion:
// its positions (one per character, set or wildcard, with counted repetitions written out)
// and its branching, the transitions into a position beyond the first. A literal text has
// none; `a*b*` has one, from `a` past `b*`'s loop; every further nullable piece in a row links
// to all before it.

namespace {

// QRegExp's own limits, past which it calls a text invalid. Past the first two it also reads
// memory it never wrote (a back reference's number) or leaks (the look-aheads' automatons).
constexpr int largestBackReference = 14;
constexpr int largestOwnLookaheads = 13;
constexpr int largestCount = 1024;

// Positions that a match of a piece can start with.
struct Starts
{
    double narrow = 0;
    double broad = 0;
};

Starts operator+(const Starts &first, const Starts &second)
{
    return {first.narrow + second.narrow, first.broad + second.broad};
}

struct Piece
{
    double positions = 0;
    double lookaheads = 0;
    double ownLookaheads = 0; // those not inside another look-ahead
    double backReferences = 0;
    double narrowBranching = 0;
    double broadBranching = 0;
    Starts starts;
    Starts unreachedStarts; // of the starts, those no transition leads to yet
    double ends = 0;        // positions that a match can end with
    bool nullable = true;
};

Piece position(bool broad)
{
    Piece piece;
    piece.positions = 1;
    (broad ? piece.starts.broad : piece.starts.narrow) = 1;
    piece.unreachedStarts = piece.starts;
    piece.ends = 1;
    piece.nullable = false;
    return piece;
}

// Transitions from `ends` positions to each start of `to`: each start's first is free.
void link(Piece &piece, double ends, Starts &to, Starts &unreached)
{
    if (ends == 0)
        return;
    piece.narrowBranching += ends * to.narrow - unreached.narrow;
    piece.broadBranching += ends * to.broad - unreached.broad;
    unreached = Starts();
}

// The sizes of two pieces together, with no start or end yet.
Piece summed(const Piece &first, const Piece &second)
{
    Piece piece;
    piece.positions = first.positions + second.positions;
    piece.lookaheads = first.lookaheads + second.lookaheads;
    piece.ownLookaheads = first.ownLookaheads + second.ownLookaheads;
    piece.backReferences = first.backReferences + second.backReferences;
    piece.narrowBranching = first.narrowBranching + second.narrowBranching;
    piece.broadBranching = first.broadBranching + second.broadBranching;
    return piece;
}

Piece sequence(const Piece &first, Piece second)
{
    Piece piece = summed(first, second);
    link(piece, first.ends, second.starts, second.unreachedStarts);
    piece.starts = first.nullable ? first.starts + second.starts : first.starts;
    piece.unreachedStarts = first.nullable ? first.unreachedStarts + second.unreachedStarts
                                           : first.unreachedStarts;
    piece.ends = second.ends + (second.nullable ? first.ends : 0);
    piece.nullable = first.nullable && second.nullable;
    return piece;
}

Piece alternative(const Piece &first, const Piece &second)
{
    Piece piece = summed(first, second);
    piece.starts = first.starts + second.starts;
    piece.unreachedStarts = first.unreachedStarts + second.unreachedStarts;
    piece.ends = first.ends + second.ends;
    piece.nullable = first.nullable || second.nullable;
    return piece;
}

Piece loop(Piece piece)
{
    link(piece, piece.ends, piece.starts, piece.unreachedStarts);
    return piece;
}

Piece optional(Piece piece)
{
    piece.nullable = true;
    return piece;
}

// It matches what its group matched, which may be nothing.
Piece backReference()
{
    Piece piece = optional(position(true));
    piece.backReferences = 1;
    return piece;
}

// A look-ahead is an automaton of its own, matched in place: it takes no character.
Piece lookahead(const Piece &inner)
{
    Piece piece = summed(inner, Piece());
    piece.lookaheads += 1;
    piece.ownLookaheads = 1;
    return piece;
}

bool isBeyondBounds(const Piece &piece)
{
    return piece.positions > SearchBounds::maxPositions
        || piece.lookaheads > SearchBounds::maxLookaheads
        || piece.ownLookaheads > largestOwnLookaheads
        || piece.backReferences > SearchBounds::maxBackReferences
        || piece.narrowBranching > SearchBounds::maxNarrowBranching
        || piece.broadBranching > SearchBounds::maxBroadBranching;
}

// `piece{minimum,maximum}`, a maximum below 0 for none, as QRegExp writes it out: the
// required copies, then the optional ones nested, (p(p(p)?)?)?, or the last copy looped.
Piece repeated(const Piece &piece, int minimum, int maximum)
{
    if (piece.positions == 0 && piece.lookaheads == 0)
        return piece; // anchors or empty groups: copies add nothing
    if (maximum == 0)
        return summed(piece, Piece()); // matches nothing, but its automaton is built and kept
    if (maximum < 0)
        return minimum == 0 ? optional(loop(piece))
                            : sequence(repeated(piece, minimum - 1, minimum - 1), loop(piece));
    Piece optionalCopies;
    for (int i = minimum; i < maximum && !isBeyondBounds(optionalCopies); ++i)
        optionalCopies = optional(sequence(piece, optionalCopies));
    Piece result;
    for (int i = 0; i < minimum && !isBeyondBounds(result); ++i)
        result = sequence(result, piece);
    return sequence(result, optionalCopies);
}

class BoundsScanner
{
public:
    explicit BoundsScanner(const QString &pattern)
        : text(pattern)
        , groups(1)
    {
    }

    bool isWithinBounds();

private:
    struct Group
    {
        Piece alternatives; // the alternatives before the one being read
        bool hasAlternatives = false;
        Piece branch;       // the alternative being read, up to its last factor
        Piece factor;       // its last factor, which a quantifier applies to
        bool isLookahead = false;
    };

    bool scanNext();
    bool scanEscape();
    bool scanSet();
    bool scanGroupStart();
    bool scanGroupEnd();
    bool scanCountedRepetition();
    int scanNumber();
    bool addFactor(const Piece &factor);
    bool quantify(int minimum, int maximum);
    void endAlternative();
    Piece endGroup();

    bool atEnd() const { return at >= text.size(); }
    QChar next() const { return atEnd() ? QChar() : text.at(at); }

    const QString &text;
    int at = 0;
    std::vector<Group> groups;
    int lookaheadDepth = 0;
    bool canRepeat = false; // whether a quantifier may follow
};

bool BoundsScanner::isWithinBounds()
{
    while (!atEnd()) {
        if (!scanNext())
            return false;
    }
    return groups.size() == 1 && !isBeyondBounds(endGroup());
}

bool BoundsScanner::scanNext()
{
    const QChar c = text.at(at++);
    switch (c.unicode()) {
    case '\\':
        return scanEscape();
    case '[':
        return scanSet();
    case '(':
        return scanGroupStart();
    case ')':
        return groups.size() > 1 && scanGroupEnd();
    case '|':
        endAlternative();
        return true;
    case '^':
    case '$':
        return addFactor(Piece());
    case '.':
        return addFactor(position(true));
    case '*':
        return quantify(0, -1);
    case '+':
        return quantify(1, -1);
    case '?':
        return quantify(0, 1);
    case '{':
        return scanCountedRepetition();
    case ']':
    case '}':
        return false; // closes no set or count
    default:
        return addFactor(position(false));
    }
}

bool BoundsScanner::scanEscape()
{
    if (atEnd())
        return false;
    const QChar c = text.at(at++);
    if (c == QLatin1Char('b') || c == QLatin1Char('B'))
        return addFactor(Piece());
    if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) {
        --at;
        return scanNumber() <= largestBackReference && addFactor(backReference());
    }
    return addFactor(position(QStringLiteral("dDsSwW").contains(c)));
}

// A set is broad where it is negated, holds a range or a class; `]` first is a member.
bool BoundsScanner::scanSet()
{
    bool broad = false;
    if (next() == QLatin1Char('^')) {
        broad = true;
        ++at;
    }
    const int firstMember = at;
    while (!atEnd() && (text.at(at) != QLatin1Char(']') || at == firstMember)) {
        const QChar c = text.at(at++);
        if (c == QLatin1Char('\\') && !atEnd())
            broad = QStringLiteral("dDsSwW").contains(text.at(at++)) || broad;
        else if (c == QLatin1Char('-') && at - 1 > firstMember && next() != QLatin1Char(']'))
            broad = true;
    }
    if (atEnd())
        return false;
    ++at;
    return addFactor(position(broad));
}

// (, (?:, (?= or (?!; any other letter after (? is a fault.
bool BoundsScanner::scanGroupStart()
{
    Group group;
    if (next() == QLatin1Char('?')) {
        const QChar kind = at + 1 < text.size() ? text.at(at + 1) : QChar();
        group.isLookahead = kind == QLatin1Char('=') || kind == QLatin1Char('!');
        if (!group.isLookahead && kind != QLatin1Char(':'))
            return false;
        at += 2;
    }
    lookaheadDepth += group.isLookahead;
    groups.push_back(group);
    canRepeat = false;
    return int(groups.size()) - 1 <= SearchBounds::maxGroupDepth
        && lookaheadDepth <= SearchBounds::maxLookaheadDepth;
}

bool BoundsScanner::scanGroupEnd()
{
    const bool isLookahead = groups.back().isLookahead;
    const Piece inner = endGroup();
    groups.pop_back();
    lookaheadDepth -= isLookahead;
    return !isBeyondBounds(inner) && addFactor(isLookahead ? lookahead(inner) : inner);
}

// {n}, {m,}, {,n}, {m,n}, {,} or {}, where missing digits stand for 0 or none.
bool BoundsScanner::scanCountedRepetition()
{
    const int minimum = qMax(scanNumber(), 0);
    int maximum = minimum;
    if (next() == QLatin1Char(',')) {
        ++at;
        maximum = scanNumber();
    }
    if (next() != QLatin1Char('}'))
        return false;
    ++at;
    if (minimum > largestCount || maximum > largestCount || (maximum >= 0 && maximum < minimum))
        return false;
    return quantify(minimum, maximum);
}

// Decimal digits as a number, capped above the largest count; -1 where there are none.
int BoundsScanner::scanNumber()
{
    int number = -1;
    while (!atEnd() && text.at(at).isDigit() && text.at(at).unicode() < 128) {
        number = qMin(qMax(number, 0) * 10 + text.at(at++).digitValue(), 1 << 20);
    }
    return number;
}

bool BoundsScanner::addFactor(const Piece &factor)
{
    Group &group = groups.back();
    group.branch = sequence(group.branch, group.factor);
    group.factor = factor;
    canRepeat = true;
    return !isBeyondBounds(group.branch) && !isBeyondBounds(group.factor);
}

// A quantifier repeats the factor before it; at the start of an alternative or after another
// quantifier it is a fault.
bool BoundsScanner::quantify(int minimum, int maximum)
{
    if (!canRepeat)
        return false;
    canRepeat = false;
    Group &group = groups.back();
    group.factor = repeated(group.factor, minimum, maximum);
    return !isBeyondBounds(group.factor);
}

void BoundsScanner::endAlternative()
{
    Group &group = groups.back();
    const Piece branch = sequence(group.branch, group.factor);
    group.alternatives = group.hasAlternatives ? alternative(group.alternatives, branch) : branch;
    group.hasAlternatives = true;
    group.branch = Piece();
    group.factor = Piece();
    canRepeat = false;
}

Piece BoundsScanner::endGroup()
{
    endAlternative();
    return groups.back().alternatives;
}

} // namespace

bool isWithinSearchBounds(const QString &pattern)
{
    return BoundsScanner(pattern).isWithinBounds();
}
