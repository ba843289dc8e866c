#pragma once

// Stand-ins for types of neighbouring components that the workspace model
// names before those components are in the tree. Each one becomes an alias of
// the real type when its component lands; nothing else refers to this file.

#include "Model/EnumNames.h"
#include "Model/TvColor.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace WorkspaceSeam {

// The colour-vision simulation a window draws through.
enum class Vision { typical, protanopia, deuteranopia, tritanopia, achromatopsia };

// The colour editors' slider space.
enum class EditorSpace { rgb, hsb, hsl, cmyk };

// The direction of a folded window's strip.
enum class CompactOrientation { horizontal, vertical };

// How a picture's colours are chosen.
enum class PictureEmphasis { dominant, vibrant, spread };

// One colour found in a picture; swatchID names the palette swatch it fills.
struct PictureColour {
    TvColor color;
    double share = 0;
    QPointF point; // 0...1 on each axis, y from the top
    QUuid swatchID;
    bool isOwn = false;

    friend bool operator==(const PictureColour&, const PictureColour&) = default;
};

// The button of a notice.
struct NoticeAction {
    QString title;
    std::function<void()> run;
};

// A cancellable call made later on the main thread.
class ScheduledWork {
public:
    virtual ~ScheduledWork() = default;
    virtual void cancel() = 0;
};

// The row-height animator of a workspace's list.
class RowAnimator : public QObject {
public:
    enum class Kind { builder, harmony };

    [[nodiscard]] virtual Kind kind() const = 0;
    // Moves the rows to the heights the workspace now asks for; `show` is a row
    // to bring into view.
    virtual void retarget(const QString& reason, std::optional<qint64> show) = 0;
};

} // namespace WorkspaceSeam

template <> struct EnumCases<WorkspaceSeam::CompactOrientation> {
    static constexpr std::array<std::pair<WorkspaceSeam::CompactOrientation, std::string_view>, 2> cases{{
        {WorkspaceSeam::CompactOrientation::horizontal, "horizontal"},
        {WorkspaceSeam::CompactOrientation::vertical, "vertical"},
    }};
};
