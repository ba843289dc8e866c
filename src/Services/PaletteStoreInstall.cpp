// Installing colour lists: writing, trashing and putting back the files of the
// Colors folder, and asking for a folder in a sandboxed run.
#include "Services/PaletteStore.h"

#include "Model/ColorNames.h"
#include "Services/ColorList.h"
#include "Services/ColorListRegistry.h"
#include "Services/SecurityScope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

PaletteStore::FolderChooser& chooserSlot()
{
    static PaletteStore::FolderChooser chooser;
    return chooser;
}

PaletteStore::BookmarkSink& sinkSlot()
{
    static PaletteStore::BookmarkSink sink;
    return sink;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("PaletteStore", text);
}

// Moves a file without ever replacing one at the destination. Returns 0 or an errno.
int moveWithoutReplacing(const QString& from, const QString& to)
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

QString PaletteStore::installButtonTitle()
{
    return tr("Install");
}

QString PaletteStore::installMessage()
{
    return tr("Tavelo installs colour lists here, where every colour picker on this computer can use them. "
              "This is asked once.");
}

void PaletteStore::setFolderChooser(FolderChooser chooser)
{
    chooserSlot() = std::move(chooser);
}

void PaletteStore::setColorsFolderBookmarkSink(BookmarkSink sink)
{
    sinkSlot() = std::move(sink);
}

std::optional<QString> PaletteStore::writableColorsFolder()
{
    if (SecurityScope::granted() || !SecurityScope::isSandboxed())
        return colorsDirectory();
    const FolderChooser& chooser = chooserSlot();
    const std::optional<QString> chosen = chooser ? chooser(colorsDirectory()) : std::nullopt;
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> bookmark = SecurityScope::bookmark(*chosen);
    if (const BookmarkSink& sink = sinkSlot())
        sink(bookmark);
    else
        SecurityScope::adoptColorsFolderBookmark(bookmark);
    return colorsDirectory();
}

std::optional<QString> PaletteStore::save(const QList<TvColor>& colors,
                                          const QList<std::optional<QString>>& names, const QString& name)
{
    if (colors.isEmpty())
        return tr("There are no swatches to save.");
    ColorList list(name);
    QSet<QString> used;
    for (qsizetype i = 0; i < colors.size(); ++i) {
        const std::optional<QString> own = i < names.size() ? names[i] : std::nullopt;
        const QString base = own ? *own : ColorNames::shared().name(colors[i]);
        QString key = base;
        for (int n = 2; used.contains(key); ++n)
            key = base + u' ' + QString::number(n);
        used.insert(key);
        list.setColor(colors[i], key);
    }
    const std::optional<QString> folder = writableColorsFolder();
    if (!folder)
        return tr("Saving was cancelled.");
    if (!QDir().mkpath(*folder))
        return tr("The folder “%1” could not be created.").arg(*folder);
    if (auto error = list.write(fileFor(name)))
        return *error;
    ColorListRegistry::shared().attach(list);
    return std::nullopt;
}

PaletteStore::TrashResult PaletteStore::trash(const QString& name)
{
    using Failure = TrashResult::Failure;
    if (!Entry{name, std::nullopt, std::nullopt, std::nullopt}.isEditable())
        return {
            Failure::noPermission, {}, tr("The file couldn’t be saved because you don’t have permission.")};
    if (!writableColorsFolder())
        return {Failure::userCancelled, {}, tr("The operation was cancelled.")};
    const QString path = fileFor(name);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {Failure::moveFailed, {}, tr("The file “%1” doesn’t exist.").arg(info.fileName())};
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return {Failure::moveFailed,
                {},
                tr("The file “%1” couldn’t be moved to the Trash.").arg(info.fileName())};
    trashedThisSession().insert(name);
    ColorListRegistry::shared().detach(name);
    return {Failure::none, inTrash.isEmpty() ? path : inTrash, {}};
}

bool PaletteStore::putBack(const QString& name, const QString& trashedPath)
{
    if (trashedPath.isEmpty() || moveWithoutReplacing(trashedPath, fileFor(name)) != 0)
        return false;
    if (const QString info = trashInfoFor(trashedPath); !info.isEmpty())
        QFile::remove(info);
    trashedThisSession().remove(name);
    if (auto list = ColorList::open(fileFor(name), name))
        ColorListRegistry::shared().attach(*list);
    return true;
}
