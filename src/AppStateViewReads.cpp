// Window sizing read by the workspace window's views: the content's natural
// height, the columns the palette opens with, the picture pane's height and
// whether the footer offers the list/tiles switch.
#include "AppState.h"

#include "Preferences.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// Room every list height leaves for the rest of the window.
constexpr double chromeAllowance = 147;

// The window size's components count once measured (above one point).
double measuredOr(double value, double fallback)
{
    return value > 1.0 ? value : fallback;
}

} // namespace

double AppState::harmonyExpansionCost() const
{
    if (m_mode == HarmonyMode::paletteBuilder)
        return 0;
    // Only the height above a closed row is added, because contentHeight already counts a closed
    // row for each band. With closed rows of 40, a band shown at 100 adds 60.
    const double closed = closedRowHeight();
    double sum = 0;
    for (qint64 band : m_expandedBands) {
        double h = unmeasuredDetailHeight;
        // The height on screen wins over the last measured one, and unmeasuredDetailHeight stands
        // in until either is known.
        if (const auto shown = m_displayedRowHeights.cell(band).height())
            h = *shown;
        else if (const auto it = m_measuredExpansionHeights.find(band);
                 it != m_measuredExpansionHeights.end())
            h = it->second;
        // A row shown lower than a closed one adds nothing rather than shrinking the total.
        sum += std::max(h - closed, 0.0);
    }
    return sum;
}

double AppState::pictureAllowance() const
{
    if (!m_imageSource)
        return 0;
    if (m_isPictureWindowOpen)
        return 46;
    return picturePaneHeight() + 89.5;
}

double AppState::picturePaneHeight() const
{
    if (!m_imageSource || m_isPictureWindowOpen)
        return 0;
    const QSize pixels = m_imageSource->image.size();
    // The lower bounds here and on the aspect below keep an image without pixels from dividing by
    // zero.
    const double aspect = double(pixels.width()) / std::max(double(pixels.height()), 1.0);
    const double width = measuredOr(m_windowSize.width(), 452);
    double height = m_windowSize.height();
    if (height <= 1.0) {
        // Without a screen the visible height minus 207 is taken as 693.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double room = screen ? screen->availableGeometry().height() - 60.0 - chromeAllowance : 693.0;
        // The allowance goes back on because the cap below takes it off again. An available height
        // of 900 leaves 693 of room and gives a height of 840.
        height = std::min(room, 840.0) + chromeAllowance;
    }
    const double natural = width / std::max(aspect, 0.01);
    const QString& share = Preferences::shared().pictureShare();
    // Any share other than these two counts as half.
    const double part = share == u"tenth" ? 0.1 : share == u"quarter" ? 0.25 : 0.5;
    const double cap = (height - chromeAllowance) * part;
    const double floor = share == u"tenth" ? 64 : 130;
    // The floor is applied last, so it beats the cap. A 1000 by 500 image in a 452 by 840 window
    // has a natural height of 226; at "quarter" the cap is 173.25, which wins. In a window 300
    // high, "tenth" allows 15.3 and the floor lifts it to 64.
    return std::max(std::min({natural, cap, 650.0}), floor);
}

double AppState::contentHeight() const
{
    if (!isReady())
        return m_quoteHeight > 1 ? m_quoteHeight : 290;
    // An empty palette still takes the height of one row.
    const double rows = double(std::max<qint64>(1, qint64(currentBands()->swatches.size())));
    return rows * closedRowHeight() + chromeAllowance + pictureAllowance() + expansionCost() +
           harmonyExpansionCost();
}

qint64 AppState::paletteColumns(qint64 rows) const
{
    if (m_mode != HarmonyMode::paletteBuilder || paletteDisplay() != PaletteDisplay::columns)
        return 1;
    const qint64 perColumn = std::max<qint64>(rows, 1);
    const qint64 count = qint64(m_customPalette.size());
    // Rounds up, so a part-filled column counts: 7 swatches at 3 rows give (7 + 2) / 3 = 3
    // columns.
    return std::max<qint64>(1, (count + perColumn - 1) / perColumn);
}

qint64 AppState::columnsOpenAt() const
{
    if (m_mode != HarmonyMode::paletteBuilder || paletteDisplay() != PaletteDisplay::columns)
        return 1;
    const qint64 rows = std::max<qint64>(1, qint64(currentBands()->swatches.size()));
    return std::min<qint64>(3, paletteColumns(rows));
}

bool AppState::paletteNeedsScrolling() const
{
    // The content may exceed the window by up to 24 points before it counts as scrolling.
    return m_mode == HarmonyMode::paletteBuilder && isReady() && contentHeight() > m_windowSize.height() + 24;
}

bool AppState::viewToggleVisible() const
{
    // In tiles the switch stays on offer even when nothing needs scrolling, or there would be no
    // way back from here.
    return paletteNeedsScrolling() ||
           (m_mode == HarmonyMode::paletteBuilder && paletteDisplay() == PaletteDisplay::tiles);
}
