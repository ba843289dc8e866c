#pragma once

#include "Model/SwatchDragFlight.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QDropEvent;
class QMimeData;

// One drag as the drop zones see it.
struct DragInfo {
    const QMimeData* mime = nullptr;
    // The flight, only for a drag that started in this program.
    std::optional<SwatchDrag::Flight> flight;
    Qt::DropActions possible = Qt::CopyAction;
    Qt::KeyboardModifiers modifiers;

    // The dragged local files.
    [[nodiscard]] QList<QUrl> fileUrls() const;
};

// A place a drag can land: a row (one list item) or a whole window, with the
// four functions that decide and do what a drop there means.
struct DropZone {
    enum class Role { row, window };
    enum class Kind { reorder, swatch, file, nothing };
    Role role = Role::row;
    // Asked once each time the zone starts handling a drag.
    std::function<Kind(const DragInfo&)> classify;
    // The action a colour drop shows (Qt::IgnoreAction: refused); none: copy.
    std::function<Qt::DropAction(const DragInfo&)> operation;
    // Told (kind, true) on entry and (kind, false) when the zone stops handling the drag.
    std::function<void(Kind, bool)> targeted;
    // The drop, with the kind classified on entry; true when taken.
    std::function<bool(Kind, const DragInfo&)> perform;
};

// Routes the drags over one window to the zones registered on its child
// widgets: the row zone under the pointer wins (its refusal is not passed on),
// else the window zone; a zone is told when it is left; a row scrolled or
// clipped out of sight, or hidden, does not count. Qt would hand an ignored
// drag to the parent widget, so the root alone accepts drops and routes them.
// Main thread only.
class DropRouter final : public QObject {
    Q_OBJECT
public:
    // The router of `root`, made (and drops turned on) on first use.
    static DropRouter& on(QWidget* root);

    // Registers a zone on `widget` (inside root, or root itself; a widget
    // elsewhere is not registered). The zone goes when the widget is
    // destroyed or moved out of root; while an ancestor moves it out it
    // covers nothing. A second zone on the same widget replaces the first.
    void add(QWidget* widget, DropZone zone);
    void remove(QWidget* widget);
    [[nodiscard]] int zoneCount() const { return int(m_zones.size()); }

    // The widget whose zone would handle a drag at `point` (root coordinates).
    [[nodiscard]] QWidget* destination(QPoint point) const;
    // The zone handling the drag now, if any.
    [[nodiscard]] QWidget* current() const { return m_current; }

    // The router's steps, for drag events delivered to the root.
    Qt::DropAction move(QPoint point, const DragInfo& info);
    void leave();
    bool drop(QPoint point, const DragInfo& info);

    static DragInfo infoOf(const QDropEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DropRouter(QWidget* root);
    struct Entry {
        QPointer<QWidget> widget;
        // The widget's address, still known while it is being destroyed.
        const QObject* address = nullptr;
        DropZone zone;
    };
    [[nodiscard]] const Entry* entryOf(const QWidget* widget) const;
    [[nodiscard]] bool inside(const QWidget* widget) const;
    void forget(QObject* gone);
    [[nodiscard]] bool covers(const QWidget* widget, QPoint point) const;
    Qt::DropAction answer(const Entry& entry, const DragInfo& info) const;

    QWidget* m_root;
    std::vector<Entry> m_zones;
    QPointer<QWidget> m_current;
    const QObject* m_currentAddress = nullptr;
    DropZone::Kind m_kind = DropZone::Kind::nothing;
};
