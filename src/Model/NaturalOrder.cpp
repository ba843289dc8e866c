#include "NaturalOrder.h"

#include <QLocale>

#include <unicode/ucol.h>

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
