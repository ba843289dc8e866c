#pragma once

#include "Model/ExportFormat.h"
#include "Model/TvColor.h"

#include <QList>
#include <QString>

#include <optional>

class AppState;

// A workspace's palette dragged out of its window as a palette file, and the
// files the program wrote that way. The files go to a folder of the user's
// own, $XDG_RUNTIME_DIR/Tavelo/dragged-palettes (mode 0700): the shared
// temporary folder would let others plant the folder or read the files. A
// folder there that is a link, not the user's, or open to others is not used
// (nothing is dragged). Main thread only.
namespace PaletteDrag {

// What a workspace's palette leaves as: the colours its window shows, the
// swatch names (the hand-built palette only) and the palette's name (the
// palette's, its untitled name, or "Tavelo " and the harmony's title).
struct Contents {
    QList<TvColor> colors;
    QList<std::optional<QString>> names;
    QString name;
};
[[nodiscard]] Contents contents(const AppState& state);

// The folder's path, whether or not it can be used.
[[nodiscard]] QString folderPath();
// The folder, made when missing; none when it cannot be made or fails the
// checks above (logged).
[[nodiscard]] std::optional<QString> folder();
// The file lies directly in the folder (a file in a subfolder does not).
[[nodiscard]] bool isOurOwn(const QString& path);
// "/" and ":" as "-", trimmed; "Palette" when nothing is left.
[[nodiscard]] QString safe(const QString& name);
// The format of the last export; ASE when the setting names none.
[[nodiscard]] ExportFormat lastExportFormat();

// Writes the palette whole, in the last export format, as the cleaned
// palette name with the format's extension (replacing an earlier drag of the
// same name and format). The file's path; none when there are no swatches,
// the format gives no bytes, or the folder or file cannot be written.
[[nodiscard]] std::optional<QString> write(const AppState& state);

} // namespace PaletteDrag
