// Any text as the search text: the bounds answer at once, and a text within them builds and
// matches a few names without a crash, an exhausted stack or a long wait (libFuzzer's timeout).
// A short text without digits reaches no limit, so it may be refused only where QRegExp calls
// it invalid.
#include "searchexpression.h"

#include <QRegExp>
#include <QString>
#include <QStringList>

#include <algorithm>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QStringList &names()
{
    static const QStringList list = {
        QStringLiteral("Aaron"), QStringLiteral("Abel (son of Adam)"), QStringLiteral("ADAM"),
        QStringLiteral("Baal peor"), QStringLiteral("Boaz"), QStringLiteral("[Ca]leb"),
        QStringLiteral("Cain's land"), QString::fromUtf8("Canaan\u2019s land"),
        QStringLiteral("1000 God"), QStringLiteral("1002 Law (the)"), QStringLiteral("Asa."),
        QStringLiteral("Zebulun"), QString::fromUtf8("\u00c9lan"),
        QStringLiteral("Maher-shalal-hash-baz, the son of Isaiah the prophet"), QString()};
    return list;
}

bool reachesNoLimit(const QString &text)
{
    constexpr int shortText = 8;
    const auto isDigit = [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; };
    return text.size() <= shortText && std::none_of(text.cbegin(), text.cend(), isDigit);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // No longer than the search line holds.
    const int longestText = SearchBounds::maxPositions;
    const int length = int(qMin<size_t>(size, 4 * longestText));
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), length).left(longestText);
    const bool within = isWithinSearchBounds(text);
    if (!within && !reachesNoLimit(text))
        return 0;
    const QRegExp expression(text, Qt::CaseInsensitive, QRegExp::RegExp);
    if (!within) {
        if (!expression.isValid())
            return 0;
        std::fprintf(stderr, "refused, but valid: %s\n", text.toUtf8().constData());
        std::abort();
    }
    for (const QString &name : names())
        (void)name.indexOf(expression, 0);
    return 0;
}
