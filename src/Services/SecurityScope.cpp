/*
 * Keeps hold of folders across moves and renames by means of bookmarks: small JSON records of a
 * path and the identity of the folder that stood there. resolve turns a bookmark back into a path,
 * checking the old place first and then searching nearby, and remembers successful answers
 * briefly. File system work goes through a replaceable Platform table of functions, and the state
 * shared between threads sits behind one mutex. adoptColorsFolderBookmark ties the steps together:
 * it renews a stale bookmark, resolves the result and publishes the folder through setGranted.
 */
#include "Services/SecurityScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace SecurityScope {
namespace {

// How long a resolved bookmark is answered from memory. Within this time a folder that has moved
// is still reported at its earlier path.
constexpr double memoSeconds = 2.0;
// How many directory entries a search for a moved folder may look at.
constexpr int searchBudget = 4000;
// How many folders above the old place are searched, and how deep below each.
constexpr int searchAncestors = 2;
constexpr int searchDepth = 2;

// Device and inode, and the birth time where the file system keeps one: a
// deleted folder's inode number may be handed to a new folder, and the birth
// time tells the two apart.
struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    // Compared only for equality, as text, so the nanoseconds need no padding: 5 s and 7 ns is
    // "5.7".
    std::optional<QByteArray> born; // "seconds.nanoseconds"

    // Same device and inode, and the same birth time when both sides know it.
    [[nodiscard]] bool matches(const Identity& other) const
    {
        return device == other.device && inode == other.inode &&
               (!born || !other.born || *born == *other.born);
    }
};

struct Record {
    QString path;
    Identity identity;
};

QByteArray number(quint64 value)
{
    // The largest 64-bit value has 20 digits, so it fits. to_chars writes no terminating zero,
    // hence the explicit length below.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, result.ptr - buffer);
}

// Reads a number kept as a JSON string. The whole text must be digits: "12x", "-1", an empty
// string and a value over 64 bits all give nothing.
std::optional<quint64> parseNumber(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QByteArray text = value.toString().toLatin1();
    quint64 out = 0;
    const auto result = std::from_chars(text.constData(), text.constData() + text.size(), out);
    if (text.isEmpty() || result.ec != std::errc() || result.ptr != text.constData() + text.size())
        return std::nullopt;
    return out;
}

std::optional<Identity> identityOf(const QString& path, bool followLinks = true)
{
    struct statx st {};
    const QByteArray native = QFile::encodeName(path);
    const int flags = followLinks ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::statx(AT_FDCWD, native.constData(), flags, STATX_INO | STATX_BTIME, &st) != 0)
        return std::nullopt;
    Identity out{quint64(makedev(st.stx_dev_major, st.stx_dev_minor)), quint64(st.stx_ino), std::nullopt};
    // The file system may not supply a birth time; the returned mask tells whether the field was
    // filled in.
    if (st.stx_mask & STATX_BTIME)
        out.born = number(quint64(st.stx_btime.tv_sec)) + '.' + number(st.stx_btime.tv_nsec);
    return out;
}

std::optional<Record> decode(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    // toInt() gives 0 for a missing or non-numeric value, so JSON without the marker is rejected
    // here.
    if (o.value(QLatin1String("tavelo-bookmark")).toInt() != 1 || !o.value(QLatin1String("path")).isString())
        return std::nullopt;
    const QString path = o.value(QLatin1String("path")).toString();
    const auto device = parseNumber(o.value(QLatin1String("device")));
    const auto inode = parseNumber(o.value(QLatin1String("inode")));
    if (!device || !inode || !QDir::isAbsolutePath(path))
        return std::nullopt;
    Record record{QDir::cleanPath(path), {*device, *inode, std::nullopt}};
    const QJsonValue born = o.value(QLatin1String("born"));
    // A missing birth time is allowed, and device and inode then decide alone; one of another type
    // makes the whole record invalid.
    if (born.isString())
        record.identity.born = born.toString().toLatin1();
    else if (!born.isUndefined())
        return std::nullopt;
    return record;
}

QByteArray encode(const Record& record)
{
    // Written by hand so that the key order, and so the bytes, are fixed.
    QJsonObject o;
    o.insert(QLatin1String("tavelo-bookmark"), 1);
    o.insert(QLatin1String("path"), record.path);
    // Stored as strings because JSON numbers are read as doubles, which cannot hold every integer
    // above 2^53 exactly.
    o.insert(QLatin1String("device"), QString::fromLatin1(number(record.identity.device)));
    o.insert(QLatin1String("inode"), QString::fromLatin1(number(record.identity.inode)));
    if (record.identity.born)
        o.insert(QLatin1String("born"), QString::fromLatin1(*record.identity.born));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Looks for a folder of the given identity below `root`, breadth first, never
// following symbolic links, within the budget.
std::optional<QString> findBelow(const QString& root, const Identity& wanted, int& budget)
{
    // Each pass reads the folders of one level and gathers their subfolders for the next, so with
    // a depth of 2 the children and grandchildren of `root` are examined.
    QList<QString> level{root};
    for (int depth = 0; depth < searchDepth && !level.isEmpty() && budget > 0; ++depth) {
        QList<QString> next;
        for (const QString& folder : std::as_const(level)) {
            DIR* dir = ::opendir(QFile::encodeName(folder).constData());
            if (!dir)
                continue;
            while (dirent* item = ::readdir(dir)) {
                // Every entry read counts, files and the dot entries included. The budget belongs
                // to the caller and carries over from one root to the next.
                if (--budget < 0)
                    break;
                const char* name = item->d_name;
                if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                    continue;
                const QString path = folder + u'/' + QFile::decodeName(name);
                struct stat st {};
                // lstat describes a link itself, not its target, so a symbolic link to a folder
                // fails the directory test and is not entered.
                if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
                    continue;
                // Device and inode are compared first from the data at hand; only a match costs
                // the second call that fetches the birth time.
                if (quint64(st.st_dev) == wanted.device && quint64(st.st_ino) == wanted.inode) {
                    const auto found = identityOf(path, false);
                    if (found && found->matches(wanted)) {
                        ::closedir(dir);
                        return path;
                    }
                }
                next.append(path);
            }
            ::closedir(dir);
            if (budget <= 0)
                break;
        }
        level = std::move(next);
    }
    return std::nullopt;
}

// Searches outward from the old place. For /a/b/c/d the roots are /a/b/c, then /a/b, then /a, all
// sharing one budget. If the parent is gone too, the search starts at the nearest ancestor that
// still exists.
std::optional<QString> findMoved(const QString& oldPath, const Identity& wanted)
{
    QString folder = QFileInfo(oldPath).path();
    while (folder.size() > 1 && !identityOf(folder))
        folder = QFileInfo(folder).path();
    int budget = searchBudget;
    QSet<QString> searched;
    for (int up = 0; up <= searchAncestors && budget > 0; ++up) {
        // A folder that has been a root already is not searched again.
        if (!searched.contains(folder)) {
            searched.insert(folder);
            if (auto found = findBelow(folder, wanted, budget))
                return found;
        }
        if (folder.size() <= 1)
            break;
        folder = QFileInfo(folder).path();
    }
    return std::nullopt;
}

std::optional<Resolved> platformResolve(const QByteArray& bytes)
{
    const auto record = decode(bytes);
    if (!record)
        return std::nullopt;
    // The old place is tried first, so an unmoved folder costs one statx call and no search.
    const auto here = identityOf(record->path);
    if (here && here->matches(record->identity))
        return Resolved{record->path, false};
    if (auto moved = findMoved(record->path, record->identity))
        return Resolved{QDir::cleanPath(*moved), true};
    // Reached only after the search failed, so the original folder wins over a newcomer at its
    // path. The stale flag lets refreshed() record the newcomer's identity.
    if (here)
        return Resolved{record->path, true}; // another folder stands at the old place
    return std::nullopt;
}

std::optional<QByteArray> platformBookmark(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    // Made absolute before it is stored, since decode() refuses relative paths and the current
    // directory may differ later.
    const QString clean =
        QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    const auto identity = identityOf(clean);
    if (!identity)
        return std::nullopt;
    return encode({clean, *identity});
}

bool platformStartAccess(const QString& path)
{
    // Nothing to unlock on Linux; access counts as started once the folder can be read.
    return ::access(QFile::encodeName(path).constData(), R_OK | X_OK) == 0;
}

double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Memo {
    Resolved resolved;
    double at = 0;
};

// The one set of shared data: the platform functions in use, the remembered answers by bookmark
// bytes, the paths whose access has started, and the granted folder.
struct State {
    std::mutex lock; // guards everything below
    Platform platform = defaultPlatform();
    QHash<QByteArray, Memo> recent;
    QSet<QString> started;
    std::optional<QString> granted;
};

State& state()
{
    // Built at the first call; C++ makes this initialisation safe when several threads arrive
    // together.
    static State s;
    return s;
}

Platform currentPlatform()
{
    // Returns a copy, so callers can run the slow platform functions after the lock is released.
    std::lock_guard guard(state().lock);
    return state().platform;
}

} // namespace

Platform defaultPlatform()
{
    return {platformResolve, platformBookmark, platformStartAccess, steadySeconds};
}

void resetForTesting(const Platform& platform)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    s.platform = platform;
    s.recent.clear();
    s.started.clear();
    s.granted.reset();
}

// Answers from memory while the entry is under two seconds old: at 1.9 s it is reused, at 2.0 s
// the platform is asked again. Failures are not remembered, so a folder that reappears is found at
// the next call.
std::optional<Resolved> resolve(const QByteArray& bookmark)
{
    State& s = state();
    Platform platform;
    {
        std::lock_guard guard(s.lock);
        platform = s.platform;
        const auto hit = s.recent.constFind(bookmark);
        if (hit != s.recent.cend() && platform.now() - hit->at < memoSeconds)
            return hit->resolved;
    }
    // The file system is searched without the lock: two threads may resolve the
    // same bookmark at once, and the check below still starts access once.
    const auto resolved = platform.resolveBookmark(bookmark);
    if (!resolved)
        return std::nullopt;
    std::lock_guard guard(s.lock);
    // A path joins the set only when access was granted, so a refused one is tried again at the
    // next resolve that is not answered from memory.
    if (!s.started.contains(resolved->path) && platform.startAccess(resolved->path))
        s.started.insert(resolved->path);
    s.recent.insert(bookmark, Memo{*resolved, platform.now()});
    return resolved;
}

// Gives a new bookmark only when the old one resolves but is stale; nothing means there is no
// replacement, either because none is needed or because none could be made.
std::optional<QByteArray> refreshed(const QByteArray& bookmark)
{
    const auto resolved = resolve(bookmark);
    if (!resolved || !resolved->stale)
        return std::nullopt;
    return currentPlatform().makeBookmark(resolved->path);
}

std::optional<QByteArray> bookmark(const QString& path)
{
    return currentPlatform().makeBookmark(path);
}

bool isSandboxed()
{
    return std::getenv("APP_SANDBOX_CONTAINER_ID") != nullptr;
}

std::optional<QString> granted()
{
    std::lock_guard guard(state().lock);
    return state().granted;
}

void setGranted(const std::optional<QString>& folder)
{
    // An empty optional withdraws the folder granted before.
    std::lock_guard guard(state().lock);
    state().granted = folder;
}

std::optional<QByteArray> adoptColorsFolderBookmark(const std::optional<QByteArray>& bookmark)
{
    std::optional<QByteArray> kept = bookmark;
    // One renewal per store: a renewal that still reads stale is kept as it is,
    // rather than renewed again and again.
    if (kept) {
        // When no fresh bookmark comes back, the old one is kept, even if it does not resolve now;
        // its folder may return later.
        if (auto fresh = refreshed(*kept))
            kept = std::move(fresh);
    }
    std::optional<QString> folder;
    if (kept) {
        if (auto resolved = resolve(*kept))
            folder = resolved->path;
    }
    // Set in every case, so a bookmark that is missing or does not resolve clears the earlier
    // folder. The returned bookmark is the one for the caller to store.
    setGranted(folder);
    return kept;
}

} // namespace SecurityScope
