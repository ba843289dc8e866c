#pragma once

// Small types the workspace model shares with neighbours that are not in the
// tree yet (the window shaper's strip orientation, the list animator), and the
// cancellable delayed call of the saving machinery.

#include "Model/EnumNames.h"
#include "Services/Toasts.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace WorkspaceSeam {

// The direction of a folded window's strip.
enum class CompactOrientation { horizontal, vertical };

// The button of a notice.
using NoticeAction = Toasts::Action;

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
