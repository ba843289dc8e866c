#include "Services/WholeFile.h"

#include "Platform/FileNames.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

namespace {

const QString copyMark = QStringLiteral(".tavelo-");
constexpr int copyTail = 6; // QTemporaryFile's XXXXXX

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file a write replaces: a link's target (followed all the way), else the path.
QString replaced(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty())
            return target;
    }
    return info.absoluteFilePath();
}

} // namespace

bool mayReplace(const QString& path)
{
    const QByteArray target = FileNames::native(replaced(path));
    struct stat existing {};
    if (::stat(target.constData(), &existing) != 0)
        return true; // not there yet, or the write says why not
    if (S_ISDIR(existing.st_mode))
        return true; // the rename says why not
    if (::access(target.constData(), W_OK) != 0)
        return false;
    // The superuser passes every access check: the write bits still say
    // whether the file is meant to change.
    if (::geteuid() != 0)
        return true;
    return existing.st_uid == 0 ? (existing.st_mode & S_IWUSR) != 0
                                : (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

qint64 otherNames(const QString& path)
{
    struct stat existing {};
    if (::stat(FileNames::native(replaced(path)).constData(), &existing) != 0 || !S_ISREG(existing.st_mode))
        return 0;
    return existing.st_nlink > 1 ? qint64(existing.st_nlink) - 1 : 0;
}

std::optional<QString> write(const QString& path, const QByteArray& bytes)
{
    const QString target = replaced(path);
    // The rename needs only the folder's permission: the file's own is asked here.
    if (!mayReplace(target))
        return systemText(EACCES);
    const QFileInfo info(target);
    QTemporaryFile copy(info.absolutePath() + u'/' + info.fileName() + copyMark + QString(copyTail, u'X'));
    if (!copy.open())
        return copy.errorString();
    const int fd = copy.handle();
    // Held while the copy is written: a copy nobody holds is one a stopped
    // write left, whatever its age.
    ::flock(fd, LOCK_EX | LOCK_NB);
    struct stat existing {};
    mode_t mode = 0;
    if (::stat(FileNames::native(target).constData(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0)
        return systemText(errno);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return systemText(errno);
        }
        data += written;
        left -= written;
    }
    if (::fsync(fd) != 0)
        return systemText(errno);
    if (::rename(QFile::encodeName(copy.fileName()).constData(), FileNames::native(target).constData()) != 0)
        return systemText(errno);
    copy.setAutoRemove(false); // it is the file now
    return std::nullopt;
}

namespace {

// Whether a write is still under way in the copy: its writer holds it. Where
// the file system takes no locks, a copy under a minute old counts as one.
bool beingWritten(const QFileInfo& copy)
{
    const int fd = ::open(FileNames::native(copy.absoluteFilePath()).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return true;
    bool held = false;
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
        ::flock(fd, LOCK_UN);
    else if (errno == EWOULDBLOCK)
        held = true;
    else
        held = copy.lastModified().toUTC() >= QDateTime::currentDateTimeUtc().addSecs(-60);
    ::close(fd);
    return held;
}

// The copies writes left beside the file that no write holds now, by their names only.
QStringList staleCopies(const QString& path)
{
    const QFileInfo info(replaced(path));
    // The copy of a name that is not UTF-8 was made under Qt's reading of it.
    const QString prefix = FileNames::shown(info.fileName()) + copyMark;
    QStringList out;
    QDirIterator it(info.absolutePath(), {prefix + QString(copyTail, u'?')}, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QFileInfo copy = it.nextFileInfo();
        const QString tail = copy.fileName().mid(prefix.size());
        const bool ours = tail.size() == copyTail && std::all_of(tail.begin(), tail.end(), [](QChar c) {
                              return c.unicode() < 0x80 && c.isLetterOrNumber();
                          });
        if (ours && !copy.isSymLink() && !beingWritten(copy))
            out << copy.absoluteFilePath();
    }
    out.sort();
    return out;
}

} // namespace

QStringList removeStaleCopies(const QString& path)
{
    const QStringList stale = staleCopies(path);
    if (stale.isEmpty())
        return {};
    QFile file(replaced(path));
    const bool read = file.open(QIODevice::ReadOnly);
    const QByteArray held = read ? file.readAll() : QByteArray();
    QStringList kept;
    for (const QString& copyPath : stale) {
        // Only a copy that adds nothing to the file goes: a different one
        // holds an edit a stopped save never got to put in place.
        QFile copy(copyPath);
        const bool same =
            read && copy.size() == held.size() && copy.open(QIODevice::ReadOnly) && copy.readAll() == held;
        copy.close();
        if (!same || !QFile::remove(copyPath))
            kept << copyPath;
    }
    return kept;
}

} // namespace WholeFile
