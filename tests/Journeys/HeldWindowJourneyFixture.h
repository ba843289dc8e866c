#pragma once

// What the held-window journeys share: the fixture on the small of the two
// screens, a palette file of many long names, and the checks that a part
// shows whole and that no line of text is cut.
#include "LayoutJourney.h"

#include "EveryWindow.h"

#include "App/MenuBarPanel.h"
#include "App/TrayPanel.h"
#include "Model/TypeSize.h"
#include "Views/Cards/ColourCard.h"
#include "Views/Bench/BenchColumnView.h"
#include "Views/Bench/BenchView.h"
#include "Views/Contrast/ContrastLadder.h"
#include "Views/Contrast/ContrastMatrix.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Motion/ListTimeline.h"
#include "Views/Kit/Seams/TearOff.h"
#include "Views/Kit/Text/SelectableText.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Shell/WindowDragHandle.h"
#include "Views/Workspace/Frame/TitleRow.h"
#include "Views/Workspace/Bands/BandRow.h"
#include "Views/Workspace/Frame/ViewToggle.h"
#include "Views/Workspace/Palette/PaletteColumns.h"
#include "Views/Workspace/Palette/PaletteRow.h"
#include "Views/Workspace/Palette/RowList.h"
#include "Views/Workspace/Palette/PaletteTiles.h"
#include "Views/Workspace/Palette/TileGrid.h"
#include "Views/Workspace/Palette/TileReadout.h"

#include "support/TestSupport.h"

#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QLineF>
#include <QLayout>
#include <QScrollBar>
#include <QWheelEvent>

#include <functional>

// Named: the journeys build as one unit with the other screen journeys.
namespace HeldWindowJourneys {

using TwoScreenLayouts::smallScreen;

inline bool showsWhole(const QWidget* part, const QRect& rect)
{
    return part->isVisible() && shownPart(part, rect).size() == rect.size();
}

// One notch of the wheel, down (or up), over `part`'s point `at`: handed
// from the widget under the pointer to its parents until one takes it, as
// the desktop's wheel is (a wheel event sent by hand goes no further).
inline void wheel(QWidget* part, QPoint at, bool down = true)
{
    const QPointF global = part->mapToGlobal(QPointF(at));
    for (QWidget* w = part; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QWheelEvent event(w->mapFromGlobal(global), global, QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
        if (event.isAccepted())
            break;
    }
    RealInput::pump();
}

// Every line of text in `window` that is narrower than its text says "…".
inline void expectNoLineCut(const QWidget* window, const char* what)
{
    for (const TextLine* line : window->findChildren<TextLine*>()) {
        if (!line->isVisible() || line->text().isEmpty())
            continue;
        if (line->naturalWidth() <= line->width() + 0.5)
            continue;
        EXPECT_TRUE(line->shownText().contains(QChar(0x2026)))
            << what << ": \"" << line->text().toStdString() << "\" is cut at " << line->width() << " of "
            << line->naturalWidth();
    }
}

class HeldWindowJourney : public TwoScreenJourney {
protected:
    void SetUp() override
    {
        TwoScreenJourney::SetUp();
        m_screen = screenWith(smallScreen);
    }

    void TearDown() override
    {
        if (started())
            Preferences::shared().setRecents({});
        TwoScreenJourney::TearDown();
    }

    // The pointer on the small screen: new windows open there.
    QRect lookAtSmallScreen()
    {
        QCursor::setPos(m_screen->geometry().center());
        return m_screen->availableGeometry();
    }

    // A GIMP palette of `count` swatches with long and non-Latin names.
    QUrl paletteFile(int count)
    {
        const QString path = m_files.filePath(QStringLiteral("long-%1.gpl").arg(count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray body = "GIMP Palette\nName: Ærøskøbing harbour at dawn 日没の港\n#\n";
        for (int i = 0; i < count; ++i) {
            body += QByteArray::number(i * 6 % 256) + ' ' + QByteArray::number(i * 37 % 256) + ' ' +
                    QByteArray::number(255 - i * 5 % 256) + '\t';
            body += i % 3 == 0 ? QByteArray("Glas — ærø ✦ 日 ") : QByteArray("A rather long swatch name, number ");
            body += QByteArray::number(i + 1) + '\n';
        }
        file.write(body);
        return QUrl::fromLocalFile(path);
    }

    QScreen* m_screen = nullptr;

private:
    QTemporaryDir m_files;
};

const std::pair<TypeSize, const char*> typeSizes[] = {{TypeSize::regular, "regular type"},
                                                      {TypeSize::largest, "largest type"}};

} // namespace HeldWindowJourneys
