#pragma once

#include <QUrl>

#include <optional>

class QMimeData;

// Which dropped file a workspace window opens: the first of the dragged
// URLs, when it is a local file that exists and is a palette file or a
// stylesheet (by its extension, in any case) or a picture or PDF (by its
// content); never one of the palettes the program itself drags out. Links,
// folders and other files are refused, so the drag shows that it cannot drop.
namespace DroppedFile {

[[nodiscard]] std::optional<QUrl> accepted(const QMimeData& data);

} // namespace DroppedFile
