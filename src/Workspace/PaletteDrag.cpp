/*
 * Gathers what a window shows and writes it as a palette file into a private runtime folder, ready
 * to be dragged out. write() leads: it takes the contents, has the folder checked, builds the path
 * from the last export format and the cleaned name, then writes a colour list or plain bytes.
 * isOurOwn() knows these files by their folder alone, so it and write() must go on sharing
 * folderPath().
 */
#include "Workspace/PaletteDrag.h"

#include "Model/HarmonyMode.h"
#include "Services/ColorList.h"
#include "Services/PaletteExport.h"
#include "Settings/Preferences.h"
#include "Workspace/AppState.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcDrag, "app.tavelo.Tavelo.Drag", QtWarningMsg)

namespace PaletteDrag {

Contents contents(const AppState& state)
{
    Contents out;
    const auto bands = state.currentBands();
    // Without bands the colours stay empty, which write() takes as nothing to drag.
    if (bands)
        out.colors = QList<TvColor>(bands->swatches.begin(), bands->swatches.end());
    if (state.mode() == HarmonyMode::paletteBuilder) {
        // A swatch its file holds nameless (or as "Untitled") goes out so,
        // not under a name made up for it.
        out.names = state.namesAsHeld();
        out.name = state.currentPaletteName().value_or(state.untitledName());
    } else {
        out.name = QStringLiteral("Tavelo ") + HarmonyModes::title(state.mode());
    }
    return out;
}

QString folderPath()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // There is no fallback folder: an empty path makes folder() give none and isOurOwn() answer
    // false.
    if (runtime.isEmpty())
        return {};
    return QDir::cleanPath(runtime + QStringLiteral("/Tavelo/dragged-palettes"));
}

std::optional<QString> folder()
{
    const QString path = folderPath();
    if (path.isEmpty())
        return std::nullopt;
    QFileInfo info(path);
    // exists() follows links and is false for a dangling one; the second test keeps such a link
    // away from mkpath, and the checks below refuse it.
    if (!info.exists() && !info.isSymLink()) {
        if (!QDir().mkpath(path)) {
            qCWarning(lcDrag) << "cannot make the dragged-palettes folder" << path;
            return std::nullopt;
        }
        // mkpath leaves the mode to the umask, which often lets others read. Only a folder just
        // made is narrowed; one already there with a wider mode is refused, not repaired.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // QFileInfo caches what it has read, so a new one is needed for the checks to see the
        // folder just made.
        info = QFileInfo(path);
    }
    const auto openToOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Someone else's folder, or one others can read, would leak or swap the files.
    if (info.isSymLink() || !info.isDir() || info.ownerId() != uint(::getuid()) ||
        (info.permissions() & openToOthers)) {
        qCWarning(lcDrag) << "the dragged-palettes folder is not private; nothing is dragged:" << path;
        return std::nullopt;
    }
    return path;
}

bool isOurOwn(const QString& path)
{
    const QString own = folderPath();
    if (own.isEmpty() || path.isEmpty())
        return false;
    // Compared as cleaned text against the file's parent; links in the path are not resolved.
    return QDir::cleanPath(QFileInfo(path).absolutePath()) == own;
}

QString safe(const QString& name)
{
    QString out = name;
    // A "/" left in would turn the name into a subfolder path in write(). "Sea/Sky: 1" becomes
    // "Sea-Sky- 1".
    out.replace(u'/', u'-').replace(u':', u'-');
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("Palette") : out;
}

ExportFormat lastExportFormat()
{
    return fromCaseName<ExportFormat>(Preferences::shared().lastExport()).value_or(ExportFormat::ase);
}

std::optional<QString> write(const AppState& state)
{
    const Contents palette = contents(state);
    // Tested before folder(), so an empty palette does not create one.
    if (palette.colors.isEmpty())
        return std::nullopt;
    const auto where = folder();
    if (!where)
        return std::nullopt;
    const ExportFormat format = lastExportFormat();
    const QString path = *where + u'/' + safe(palette.name) + u'.' + ExportFormats::fileExtension(format);

    if (format == ExportFormat::clr) {
        // The list keeps the palette's own name; only the file name is cleaned.
        ColorList list(palette.name);
        for (const auto& entry : PaletteExport::distinctEntries(palette.colors, palette.names))
            list.setColor(entry.color, entry.name);
        // The optional carries the error text, so an empty one means the list was written.
        if (const auto error = list.write(path)) {
            qCWarning(lcDrag) << "cannot write the dragged palette:" << *error;
            return std::nullopt;
        }
        return path;
    }
    const auto bytes = PaletteExport::data(format, palette.colors, palette.names, palette.name,
                                           Preferences::shared().formatOptions());
    if (!bytes)
        return std::nullopt;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place at commit(). A short write never
    // reaches commit(), and an earlier drag's file then stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        qCWarning(lcDrag) << "cannot write the dragged palette:" << file.errorString();
        return std::nullopt;
    }
    return path;
}

} // namespace PaletteDrag
