#include "NaturalOrder.h"

#include <QLocale>

#include <unicode/ucol.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

struct CollatorDeleter {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using Collator = std::unique_ptr<UCollator, CollatorDeleter>;

Collator openCollator(const QString& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    Collator collator(ucol_open(locale.toUtf8().constData(), &status));
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator.reset(ucol_open("", &status));
        if (U_FAILURE(status))
            return nullptr;
    }
    status = U_ZERO_ERROR;
    ucol_setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    return collator;
}

// One collator per locale and thread: comparisons may run on worker threads.
const UCollator* collatorFor(const QString& locale)
{
    thread_local std::map<QString, Collator> collators;
    auto it = collators.find(locale);
    if (it == collators.end())
        it = collators.emplace(locale, openCollator(locale)).first;
    return it->second.get();
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Whether the collation of `locale` orders plain ASCII as the root one does:
// English adds nothing to it (but for its POSIX variant).
bool ordersAsciiAsRoot(const QString& locale)
{
    return locale.isEmpty() || locale == u"en" ||
           (locale.startsWith(u"en_") && !locale.contains(u"POSIX", Qt::CaseInsensitive));
}

bool isPlainAscii(char16_t c)
{
    return c >= 0x20 && c <= 0x7E;
}

// The order of two names that part at a letter or a number, worked out
// without the collator (which, comparing numbers, cannot take its own quick
// path for Latin text). The same start weighs the same in both, whatever it
// holds ("Café 9", "Café 10"), so long as nothing of it joins what follows:
// the character before the parting is plain ASCII, which no contraction of
// the root collation continues with. Zero where it cannot tell: the collator
// decides.
int quickOrder(QStringView a, QStringView b)
{
    const qsizetype shorter = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < shorter && a[i] == b[i])
        ++i;
    if (i == shorter)
        return 0;
    if (i > 0 && !isPlainAscii(a[i - 1].unicode()))
        return 0;
    const char16_t x = a[i].unicode();
    const char16_t y = b[i].unicode();
    // What follows may join the parting characters (a combining mark).
    if ((i + 1 < a.size() && a[i + 1].unicode() > 0x7E) || (i + 1 < b.size() && b[i + 1].unicode() > 0x7E))
        return 0;
    if (isAsciiLetter(x) && isAsciiLetter(y)) {
        // Letters weigh by letter first; a difference in case alone weighs later.
        const char16_t lx = x | 0x20;
        const char16_t ly = y | 0x20;
        return lx == ly ? 0 : (lx < ly ? -1 : 1);
    }
    if (isAsciiDigit(x) && isAsciiDigit(y)) {
        // Within the same number: its value decides, and without leading
        // zeros the longer number is the larger.
        qsizetype start = i;
        while (start > 0 && isAsciiDigit(a[start - 1].unicode()))
            --start;
        if (a[start] == u'0' || b[start] == u'0')
            return 0;
        // A digit of another script before it would belong to the same number.
        if (start > 0 && !isPlainAscii(a[start - 1].unicode()))
            return 0;
        qsizetype endA = i;
        while (endA < a.size() && isAsciiDigit(a[endA].unicode()))
            ++endA;
        qsizetype endB = i;
        while (endB < b.size() && isAsciiDigit(b[endB].unicode()))
            ++endB;
        if (endA - start > 18 || endB - start > 18)
            return 0;
        // The number may go on in the digits of another script.
        if ((endA < a.size() && a[endA].unicode() > 0x7E) || (endB < b.size() && b[endB].unicode() > 0x7E))
            return 0;
        if (endA != endB)
            return endA < endB ? -1 : 1;
        return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace

QString naturalOrderLocale()
{
    const QString name = QLocale::system().name();
    if (name == u"C" || name == u"POSIX" || name.startsWith(u"C.") || name.isEmpty())
        return QString();
    return name;
}

int naturalCompareIn(QStringView a, QStringView b, const QString& locale)
{
    if (ordersAsciiAsRoot(locale)) {
        if (const int quick = quickOrder(a, b); quick != 0)
            return quick;
    }
    if (const UCollator* collator = collatorFor(locale)) {
        const UCollationResult order = ucol_strcoll(collator, a.utf16(), int32_t(a.size()), b.utf16(),
                                                    int32_t(b.size()));
        if (order != UCOL_EQUAL)
            return order == UCOL_LESS ? -1 : 1;
    }
    return sign(a.compare(b, Qt::CaseSensitive));
}

int naturalCompare(QStringView a, QStringView b)
{
    static const QString locale = naturalOrderLocale();
    return naturalCompareIn(a, b, locale);
}

QByteArray naturalSortKey(QStringView name)
{
    QByteArray key;
    appendNaturalSortKey(name, key);
    return key;
}

qsizetype appendNaturalSortKey(QStringView name, QByteArray& keys)
{
    static const QString locale = naturalOrderLocale();
    const UCollator* collator = collatorFor(locale);
    if (!collator)
        return 0;
    const qsizetype at = keys.size();
    qsizetype room = 64 + name.size() * 4;
    for (;;) {
        keys.resize(at + room);
        const int32_t needed = ucol_getSortKey(collator, name.utf16(), int32_t(name.size()),
                                               reinterpret_cast<uint8_t*>(keys.data() + at), int32_t(room));
        if (needed <= room) {
            const qsizetype length = needed > 0 ? needed - 1 : 0; // without the terminating zero
            keys.resize(at + length);
            return length;
        }
        room = needed;
    }
}
