/*
 * Asks the desktop's file manager to show files through one shared backend, and shows a toast
 * naming the first path when that fails.
 */
#include "Views/Kit/Windows/RevealFiles.h"

#include "Services/PaletteLocation.h"
#include "Services/Toasts.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace RevealFiles {

FileManagerReveal::Backend& backend()
{
    static FileManagerReveal::Backend desktop = FileManagerReveal::desktopBackend();
    return desktop;
}

QString notice(const QString& path)
{
    const QFileInfo info(path);
    // Both values go into one arg() call, so a file name that itself contains %2 is left as it is.
    return QCoreApplication::translate("RevealFiles", "No file manager answered · %1 is in %2")
        .arg(info.fileName(), abbreviateTilde(info.absolutePath()));
}

bool reveal(const QStringList& paths)
{
    if (paths.isEmpty())
        return false;
    if (FileManagerReveal::reveal(paths, backend()))
        return true;
    Toasts::shared().show(notice(paths.constFirst()), 1.4);
    return false;
}

} // namespace RevealFiles
