/*
 * Judges a drag by a run of gates, each ending in nullopt on failure: a URL, a local regular file,
 * not our own drag, then a known suffix or a picture or PDF type. Only the first URL counts, and
 * nothing is kept between calls.
 */
#include "Workspace/DroppedFile.h"

#include "Platform/FileNames.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceServices.h"

#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>

#include <sys/stat.h>

std::optional<QUrl> DroppedFile::accepted(const QMimeData& data)
{
    if (!data.hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data.urls();
    if (urls.isEmpty())
        return std::nullopt;
    const QUrl& url = urls.front();
    // Browsers drag links; only files on this machine open.
    if (!url.isLocalFile())
        return std::nullopt;
    // Looked at by its own bytes: a name that is not UTF-8 is still this file.
    const QString path = FileNames::localFile(url);
    struct stat st {};
    // stat follows links, so a link to a regular file passes, while a folder, pipe or device stops
    // here, before the type lookup below.
    if (::stat(FileNames::native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const QFileInfo info(path);
    if (const auto& own = WorkspaceServices::shared().isOurOwnDrag; own && own(path))
        return std::nullopt;
    if (AppState::paletteExtensions().contains(info.suffix().toLower()))
        return url;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (type.name().startsWith(QLatin1StringView("image/")) || type.inherits(QStringLiteral("application/pdf")))
        return url;
    // A type named outside image/ may still descend from one.
    for (const QString& parent : type.allAncestors()) {
        if (parent.startsWith(QLatin1StringView("image/")))
            return url;
    }
    return std::nullopt;
}
