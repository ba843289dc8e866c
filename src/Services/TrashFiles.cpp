#include "Services/TrashFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The ".trashinfo" of an item in a freedesktop Trash ("…/Trash/files/NAME").
QString trashInfoFor(const QString& trashedPath)
{
    const QFileInfo item(trashedPath);
    const QDir files = item.dir();
    if (files.dirName() != u"files")
        return {};
    return QDir::cleanPath(files.absolutePath() + QStringLiteral("/../info/") + item.fileName() +
                           QStringLiteral(".trashinfo"));
}

} // namespace

int TrashFiles::moveWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without the flag: a hard link fails when the name is taken.
        if (::link(src.constData(), dst.constData()) != 0)
            return errno;
        ::unlink(src.constData());
        return 0;
    }
    if (error != EXDEV)
        return error;
    // Another volume: copy (QFile::copy refuses an existing destination), then remove.
    if (QFileInfo::exists(to))
        return EEXIST;
    if (!QFile::copy(from, to))
        return EIO;
    QFile::remove(from);
    return 0;
}

bool TrashFiles::putBack(const QString& trashedPath, const QString& to)
{
    if (trashedPath.isEmpty() || to.isEmpty() || moveWithoutReplacing(trashedPath, to) != 0)
        return false;
    if (const QString info = trashInfoFor(trashedPath); !info.isEmpty())
        QFile::remove(info);
    return true;
}
