#include "Services/PaletteLocation.h"

#include "Model/JsonFields.h"
#include "Model/NaturalOrder.h"
#include "Services/PaletteFile.h"
#include "Services/SecurityScope.h"
#include "Services/Stylesheet.h"

#include <QDir>
#include <QFile>
#include <QHashFunctions>

#include <algorithm>
#include <cstring>
#include <array>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <string.h>

QString expandTilde(const QString& path)
{
    if (path == u"~")
        return QDir::homePath();
    if (path.startsWith(u"~/"))
        return QDir::homePath() + path.mid(1);
    return path;
}

QString abbreviateTilde(const QString& path)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    if (home.isEmpty() || home == u"/")
        return path;
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

QString PaletteLocation::url() const
{
    if (bookmark) {
        if (const auto resolved = SecurityScope::resolve(*bookmark))
            return resolved->path;
    }
    const QString expanded = expandTilde(path);
    return QDir::cleanPath(QDir::isAbsolutePath(expanded) ? expanded
                                                          : QDir::current().absoluteFilePath(expanded));
}

bool PaletteLocation::isOnline() const
{
    // One stat, through links, as QFileInfo's exists() and isDir() ask: the
    // library asks it of every folder at each key typed in its search.
    struct stat info {};
    return ::stat(QFile::encodeName(url()).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

// The lower-cased extension of a file name as QFileInfo::suffix() gives it
// (after the last dot; none without one), without a string for plain ASCII.
QString extensionOf(const char* name, size_t length)
{
    const char* dot = static_cast<const char*>(::memrchr(name, '.', length));
    if (!dot)
        return {};
    const char* from = dot + 1;
    const size_t n = size_t(name + length - from);
    char lowered[8];
    if (n <= sizeof lowered) {
        bool ascii = true;
        for (size_t i = 0; i < n && ascii; ++i) {
            const char c = from[i];
            ascii = uchar(c) < 0x80;
            lowered[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        }
        if (ascii)
            return QString::fromLatin1(lowered, qsizetype(n));
    }
    return QFile::decodeName(QByteArray(from, qsizetype(n))).toLower();
}

} // namespace

QStringList PaletteLocation::files() const
{
    if (!isEnabled)
        return {};
    const QString folder = url();
    // One pass over the folder's names, with no look at each file: the
    // listing judges by name only (broken links and special files too).
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return {};
    const QString prefix = folder == u"/" ? folder : folder + u'/';
    QStringList kept;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.')
            continue; // hidden, and "." and ".."
        const size_t length = std::strlen(name);
        const QString extension = extensionOf(name, length);
        if (extension.isEmpty())
            continue;
        const bool palette = PaletteFile::readableExtensions().contains(extension);
        if (!palette && !(includesStylesheets && Stylesheet::extensions.contains(extension)))
            continue;
        // Built at its exact size: thousands of paths stay in the listing.
        // (QString % QString appends to a copy, which rounds its room up.)
        const QString fileName = QFile::decodeName(QByteArray::fromRawData(name, qsizetype(length)));
        QString filePath(prefix.size() + fileName.size(), Qt::Uninitialized);
        std::copy(fileName.cbegin(), fileName.cend(),
                  std::copy(prefix.cbegin(), prefix.cend(), filePath.begin()));
        if (palette || Stylesheet::isPalette(filePath))
            kept.append(filePath);
    }
    ::closedir(dir);
    // Each name keyed once, the keys in one array: a large folder sorts in a
    // few milliseconds.
    struct Keyed {
        qsizetype key;
        qsizetype keyLength;
        QStringView name;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(kept.size()));
    QByteArray keys;
    keys.reserve(kept.size() * 24);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const QStringView name = QStringView(kept[i]).mid(kept[i].lastIndexOf(u'/') + 1);
        // By the name the palette is listed under (the file's name without its
        // extension), as the Library orders names: "Sea" before "Sea copy",
        // where the whole file names would put "Sea copy.gpl" first.
        const qsizetype dot = name.lastIndexOf(u'.');
        const qsizetype at = keys.size();
        keyed.push_back({at, appendNaturalSortKey(dot > 0 ? name.left(dot) : name, keys), name, i});
    }
    const char* const keyBytes = keys.constData();
    std::sort(keyed.begin(), keyed.end(), [keyBytes](const Keyed& a, const Keyed& b) {
        const QByteArrayView keyA(keyBytes + a.key, a.keyLength);
        const QByteArrayView keyB(keyBytes + b.key, b.keyLength);
        if (const int order = keyA.compare(keyB); order != 0)
            return order < 0;
        if (const int order = a.name.compare(b.name); order != 0)
            return order < 0;
        return a.index < b.index;
    });
    QStringList sorted;
    sorted.reserve(kept.size());
    for (const Keyed& k : keyed)
        sorted.append(kept[k.index]);
    return sorted;
}

TvColor PaletteLocation::tagColour(qint64 tag)
{
    static constexpr std::array<quint32, 8> palette{0xC2502C, 0x3AAE9E, 0x5B7FD4, 0xC79A2E,
                                                    0x8A62C0, 0x4E9A4E, 0xB8536F, 0x6E7A85};
    const quint32 rgb = palette[size_t(quint64(tag) & 7u)];
    return TvColor(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1.0);
}

QJsonObject PaletteLocation::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1StringView("id"), JsonFields::uuidText(id));
    o.insert(QLatin1StringView("nickname"), nickname);
    o.insert(QLatin1StringView("path"), path);
    o.insert(QLatin1StringView("tag"), tag);
    o.insert(QLatin1StringView("isEnabled"), isEnabled);
    o.insert(QLatin1StringView("includesStylesheets"), includesStylesheets);
    if (bookmark)
        o.insert(QLatin1StringView("bookmark"), QString::fromLatin1(bookmark->toBase64()));
    return o;
}

std::optional<PaletteLocation> PaletteLocation::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    using namespace JsonFields;
    const auto id = uuid(o, QLatin1StringView("id"));
    const auto nickname = string(o, QLatin1StringView("nickname"));
    const auto path = string(o, QLatin1StringView("path"));
    const auto tag = integer(o, QLatin1StringView("tag"));
    const auto enabled = boolean(o, QLatin1StringView("isEnabled"));
    const auto stylesheets = boolean(o, QLatin1StringView("includesStylesheets"));
    const auto bookmark = base64(o, QLatin1StringView("bookmark"));
    if (id.bad || nickname.bad || path.bad || tag.bad || enabled.bad || stylesheets.bad || bookmark.bad)
        return std::nullopt;
    if (!id.value || !nickname.value || !path.value)
        return std::nullopt;
    PaletteLocation out;
    out.id = *id.value;
    out.nickname = *nickname.value;
    out.path = *path.value;
    out.tag = tag.value.value_or(0);
    out.isEnabled = enabled.value.value_or(true);
    out.includesStylesheets = stylesheets.value.value_or(false);
    out.bookmark = bookmark.value;
    return out;
}

size_t qHash(const PaletteLocation& l, size_t seed) noexcept
{
    seed = qHashMulti(seed, l.id, l.nickname, l.path, l.tag, l.isEnabled, l.includesStylesheets);
    seed = qHashMulti(seed, l.bookmark.has_value());
    return l.bookmark ? qHashMulti(seed, *l.bookmark) : seed;
}
