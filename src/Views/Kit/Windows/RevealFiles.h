#pragma once

#include "Platform/FileManagerReveal.h"

#include <QString>
#include <QStringList>

// "Reveal in File Manager" as every window offers it: the files shown in the
// desktop's file manager, or, where no file manager answers, a notice in the
// key window that says so and where the first file lies, so the click is
// never lost in silence. Main thread only.
namespace RevealFiles {

// Reveals the files (or folders) at these absolute paths. True when the
// desktop took the request; false, after the notice, when it did not.
bool reveal(const QStringList& paths);

// The notice for a path no file manager showed: "No file manager answered ·
// Sea.gpl is in ~/Palettes".
[[nodiscard]] QString notice(const QString& path);

// How the desktop is reached; tests replace it.
FileManagerReveal::Backend& backend();

} // namespace RevealFiles
