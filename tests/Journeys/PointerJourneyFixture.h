#pragma once

// What the pointer journeys share: the journey fixture and finding the
// rows and tiles shown in a window by index, by point and by hover.
#include "JourneyFixture.h"

#include "App/SystemWiring.h"
#include "Platform/GlobalHotKey.h"
#include "Platform/OverlayScreenSampler.h"
#include "Views/Contrast/TypeControls.h"
#include "Views/Pictures/PicturePins.h"
#include "Views/Pictures/PictureWindow.h"
#include "Views/Workspace/Bands/BandRow.h"
#include "Views/Shell/WindowDragHandle.h"
#include "Views/Workspace/Frame/CollapsedStrip.h"
#include "Views/Workspace/Frame/TitleRow.h"
#include "Views/Workspace/Palette/PaletteRow.h"
#include "Views/Workspace/Palette/TileGrid.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

namespace pointerTargets {

template <typename T> T* shownWithIndex(QWidget* window, qint64 index)
{
    for (T* row : visibleIn<T>(window))
        if (row->index() == index)
            return row;
    return nullptr;
}

// The row of type T at `at` in `window`, if one lies there.
template <typename T> T* rowAt(QWidget* window, QPoint at)
{
    for (QWidget* w = window->childAt(at); w; w = w->parentWidget())
        if (auto* row = qobject_cast<T*>(w))
            return row;
    return nullptr;
}

template <typename T> QList<qint64> hoveredIn(QWidget* window)
{
    QList<qint64> out;
    for (T* row : visibleIn<T>(window))
        if (row->isHovered())
            out.append(row->index());
    return out;
}

class PointerJourney : public Journey {
protected:
    // A palette of `count` swatches in the front window, shown as a list.
    ShellWindow* showPalette(int count)
    {
        Toasts::shared().dismiss();
        ShellWindow* window = frontWindow();
        press(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        std::vector<TvColor> colours;
        for (int i = 0; i < count; ++i)
            colours.push_back(TvColor((i % 16) / 15.0, (i / 16) / 15.0, 0.5, 1));
        front().replacePalette(colours, std::vector<std::optional<QString>>(colours.size()));
        front().setPaletteDisplay(AppState::PaletteDisplay::columns);
        settle();
        return window;
    }

    static void moveTo(QWidget* window, QPoint at)
    {
        QTest::mouseMove(window->windowHandle(), at);
        settle();
    }

    // The row's own menu, opened with a right click where the pointer is, chooses `title`.
    static void chooseFromMenu(QWidget* row, QPoint at, const QString& title)
    {
        QTimer::singleShot(50, [title] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    if (action->text() == title)
                        action->trigger();
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, row->mapToGlobal(at));
        QApplication::sendEvent(row, &event);
        QTest::qWait(100);
        settle();
    }
};

} // namespace pointerTargets
