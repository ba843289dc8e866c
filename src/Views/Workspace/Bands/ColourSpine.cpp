#include "Views/Workspace/Bands/ColourSpine.h"

#include "Views/Shell/ShellWindow.h"

#include "Model/ColorNames.h"
#include "Model/HarmonyMode.h"
#include "Services/Vision.h"
#include "Views/Kit/Lists/AccessibleParts.h"
#include "Views/Kit/Lists/ScrollTracker.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Swatches/SwatchPaint.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Workspace/AppState.h"
#include "Workspace/RowHeights.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QWheelEvent>

#include <cmath>
#include <utility>

namespace {

// For assistive technologies each row of the spine is a button that jumps to it.
QAccessibleInterface* spineFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("ColourSpine") || !object || !object->isWidgetType())
        return nullptr;
    auto* spine = static_cast<ColourSpine*>(object);
    return new AccessibleParts(spine, {.count = [spine] { return int(spine->colors().size()); },
                                       .name = [spine](int row) { return spine->rowTitle(row); },
                                       .rect = [spine](int row) { return spine->bands()[std::size_t(row)].rect; },
                                       .press = [spine](int row) { spine->jumpToRow(row); }});
}

// Keeps a workspace's spine in step with its swatches and their row heights.
class SpineFeed final : public QObject {
public:
    SpineFeed(AppState& state, ColourSpine* spine) : QObject(spine), m_state(state), m_spine(spine)
    {
        for (auto signal : {&AppState::customPaletteChanged, &AppState::customPaletteVersionChanged, &AppState::modeChanged, &AppState::firstChanged,
                            &AppState::lastChanged, &AppState::lastIsExplicitChanged, &AppState::stepCountChanged,
                            &AppState::shadesPerAnchorChanged, &AppState::visionChanged,
                            &AppState::paletteNamesChanged})
            connect(&state, signal, this, &SpineFeed::refresh);
        connect(&state.displayedRowHeights().changes(), &RowHeightsChanges::heightChanged, this,
                &SpineFeed::refreshHeight);
        refresh();
    }

    void refresh()
    {
        const auto bands = m_state.currentBands();
        std::vector<TvColor> colours = bands ? bands->swatches : std::vector<TvColor>();
        // A row whose height is not known yet counts as a closed row.
        const double closed = m_state.mode() == HarmonyMode::paletteBuilder ? 60 : 74;
        std::vector<double> heights;
        heights.reserve(colours.size());
        const RowHeights& known = m_state.displayedRowHeights();
        for (qint64 i = 0; i < qint64(colours.size()); ++i) {
            const RowHeightCell* cell = known.existing(i);
            heights.push_back(cell && cell->height() ? *cell->height() : closed);
        }
        // The palette's rows go by the swatches' own names; generated bands have none.
        std::vector<QString> names;
        if (m_state.mode() == HarmonyMode::paletteBuilder) {
            names.reserve(colours.size());
            for (qint64 i = 0; i < qint64(colours.size()); ++i)
                names.push_back(m_state.swatchName(i));
        }
        m_spine->setRows(std::move(colours), std::move(heights), std::move(names));
    }

    // A row opening or closing moves its height at every frame, and a list
    // shown anew gives every row its height at once: only that row's height
    // is read, the bands and names stay as the last refresh found them.
    void refreshHeight(qint64 row)
    {
        if (row < 0)
            return;
        const double closed = m_state.mode() == HarmonyMode::paletteBuilder ? 60 : 74;
        m_spine->setRowHeight(std::size_t(row), m_state.displayedRowHeights().cell(row).height().value_or(closed));
    }

private:
    AppState& m_state;
    ColourSpine* m_spine;
};

} // namespace

ColourSpine::ColourSpine(std::shared_ptr<ScrollTracker> tracker, QWidget* parent)
    : QWidget(parent), m_tracker(std::move(tracker))
{
    static const bool factory = [] {
        QAccessible::installFactory(spineFactory);
        return true;
    }();
    Q_UNUSED(factory);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(width);
    ViewEnvironment::labelled(this, tr("The palette, in order — drag or click to jump"));
    if (m_tracker)
        connect(m_tracker.get(), &ScrollTracker::offsetChanged, this, &ColourSpine::refreshDamage);
}

int ColourSpine::edgeClearance(const QWidget* host, int right)
{
    const auto* shell = host ? qobject_cast<const ShellWindow*>(host->window()) : nullptr;
    if (!shell || !shell->isResizable())
        return 0;
    const int stripEnd = host->mapTo(shell, QPoint(right, 0)).x() - int(trailingInset);
    return std::max(0, stripEnd - (shell->width() - ShellWindow::gripWidth));
}

void ColourSpine::install()
{
    WindowParts::shared().colourSpine = [](AppState& state, const std::shared_ptr<ScrollTracker>& tracker,
                                           QWidget* parent) -> QWidget* {
        auto* spine = new ColourSpine(tracker, parent);
        new SpineFeed(state, spine);
        return spine;
    };
}

void ColourSpine::setRows(std::vector<TvColor> colors, std::vector<double> heights, std::vector<QString> names)
{
    heights.resize(colors.size(), 0);
    if (colors != m_colors)
        m_shownVision.reset();
    m_colors = std::move(colors);
    m_heights = std::move(heights);
    m_names = std::move(names);
    refreshDamage();
}

void ColourSpine::setRowHeight(std::size_t row, double height)
{
    if (row >= m_heights.size() || m_heights[row] == height)
        return;
    m_heights[row] = height;
    refreshDamage();
}

double ColourSpine::total() const
{
    double sum = 0;
    for (double h : m_heights)
        sum += std::isfinite(h) && h > 0 ? h : 0;
    return std::max(sum, 1.0);
}

double ColourSpine::drawnHeight() const
{
    return std::min(total(), double(height()));
}

double ColourSpine::scale() const
{
    return drawnHeight() / total();
}

std::vector<double> ColourSpine::starts() const
{
    std::vector<double> out;
    out.reserve(m_heights.size());
    double at = 0;
    for (double h : m_heights) {
        out.push_back(at);
        at += std::isfinite(h) && h > 0 ? h : 0;
    }
    return out;
}

template <typename F>
void ColourSpine::eachBand(F&& f) const
{
    // One pass: the heights are summed once for the scale, and each row's
    // top in the list follows as its band is placed.
    const double sum = total();
    const double drawn = std::min(sum, double(height()));
    const double s = drawn / sum;
    const double offset = m_tracker ? m_tracker->offset() : 0;
    const double bottom = offset + drawn;
    const double left = width - trailingInset - stripWidth;
    double top = 0;
    double y = 0;
    for (std::size_t i = 0; i < m_colors.size(); ++i) {
        const double h = m_heights[i];
        const double band = std::max(h * s, thinnestBand);
        f(i, QRectF(left, y, stripWidth, band), top + h > offset && top < bottom);
        y += band;
        top += std::isfinite(h) && h > 0 ? h : 0;
    }
}

std::vector<ColourSpine::Band> ColourSpine::bands() const
{
    std::vector<Band> out;
    out.reserve(m_colors.size());
    eachBand([&out](std::size_t, const QRectF& rect, bool inView) {
        out.push_back({rect, inView ? 1.0 : fadedOpacity});
    });
    return out;
}

std::optional<qint64> ColourSpine::rowAt(double y) const
{
    if (m_colors.empty())
        return std::nullopt;
    const double s = std::max(scale(), 0.0001);
    const double at = std::clamp(std::isfinite(y) ? y : 0.0, 0.0, drawnHeight()) / s;
    const auto tops = starts();
    for (qint64 i = qint64(tops.size()) - 1; i >= 0; --i) {
        if (tops[std::size_t(i)] <= at)
            return i;
    }
    return 0;
}

void ColourSpine::jump(double y)
{
    if (const auto row = rowAt(y))
        jumpToRow(*row);
}

void ColourSpine::jumpToRow(qint64 i)
{
    const auto tops = starts();
    if (i < 0 || i >= qint64(tops.size()) || !m_tracker || !m_tracker->scroller)
        return;
    m_tracker->scroller(tops[std::size_t(i)]);
}

QString ColourSpine::rowTitle(qint64 i) const
{
    if (i < 0 || i >= qint64(m_colors.size()))
        return {};
    const QString name = i < qint64(m_names.size()) ? m_names[std::size_t(i)]
                                                    : ColorNames::shared().name(m_colors[std::size_t(i)]);
    return tr("Colour %1, %2").arg(i + 1).arg(name);
}

QSize ColourSpine::sizeHint() const
{
    return {width, int(std::ceil(std::min(total(), 1e6)))};
}

const std::vector<QColor>& ColourSpine::shownColours() const
{
    const Vision vision = ViewEnvironment::vision(this);
    if (m_shownVision != vision || m_shown.size() != m_colors.size()) {
        m_shown.clear();
        m_shown.reserve(m_colors.size());
        for (const TvColor& colour : m_colors)
            m_shown.push_back(SwatchPaint::shown(colour, vision));
        m_shownVision = vision;
        m_shownRgba.clear();
    }
    return m_shown;
}

const std::vector<ColourSpine::Strengths>& ColourSpine::shownRgba() const
{
    const auto& shown = shownColours();
    if (m_shownRgba.size() != shown.size()) {
        m_shownRgba.clear();
        m_shownRgba.reserve(shown.size());
        const auto at = [](QColor colour, double opacity) {
            colour.setAlphaF(float(colour.alphaF() * opacity));
            return colour.rgba();
        };
        for (const QColor& colour : shown)
            m_shownRgba.push_back({at(colour, 1.0), at(colour, fadedOpacity)});
    }
    return m_shownRgba;
}

void ColourSpine::drawnBands(std::vector<Drawn>& out) const
{
    const auto& colours = shownRgba();
    out.clear();
    out.reserve(m_colors.size());
    eachBand([&](std::size_t i, const QRectF& rect, bool inView) {
        out.push_back({rect, inView ? colours[i].full : colours[i].faded});
    });
}

void ColourSpine::refreshDamage()
{
    // A row opening as another closes moves two heights one after the other:
    // the change is measured once both are in, before the paint.
    if (std::exchange(m_damagePending, true))
        return;
    QMetaObject::invokeMethod(this, &ColourSpine::takeDamage, Qt::QueuedConnection);
}

void ColourSpine::takeDamage()
{
    m_damagePending = false;
    const double drawn = drawnHeight();
    const double heightBefore = std::exchange(m_askedHeight, drawn);
    if (!isVisible() || heightBefore < 0) {
        drawnBands(m_asked);
        update();
        return;
    }
    // Whole rows of the strip, a pixel past each changed band for its soft edges.
    QRegion damage;
    const auto rows = [&](double top, double bottom) {
        const int from = int(std::floor(top)) - 1;
        const int to = int(std::ceil(bottom)) + 1;
        damage += QRect(0, from, width, std::max(1, to - from));
    };
    // The rounded ends are clipped to the drawn height.
    if (drawn != heightBefore)
        rows(std::min(drawn, heightBefore) - 4, std::max(drawn, heightBefore));
    // Runs of changed bands lie next to each other: one rectangle each.
    std::optional<std::pair<double, double>> run;
    const auto flush = [&] {
        if (run)
            rows(run->first, run->second);
        run.reset();
    };
    const auto add = [&](const QRectF& r) {
        if (run && r.top() <= run->second + 1) {
            run->first = std::min(run->first, r.top());
            run->second = std::max(run->second, r.bottom());
            return;
        }
        flush();
        run = std::pair(r.top(), r.bottom());
    };
    // The bands are worked out and set against those last asked for in one
    // pass, in place: a step of a motion allocates nothing, and most bands
    // come out bit for bit as they were.
    const auto& colours = shownRgba();
    const std::size_t before = m_asked.size();
    const std::size_t count = m_colors.size();
    m_asked.resize(std::max(before, count));
    eachBand([&](std::size_t i, const QRectF& rect, bool inView) {
        const Drawn now{rect, inView ? colours[i].full : colours[i].faded};
        Drawn& was = m_asked[i];
        if (i < before) {
            if (now.colour == was.colour && now.rect.x() == was.rect.x() && now.rect.y() == was.rect.y() &&
                now.rect.width() == was.rect.width() && now.rect.height() == was.rect.height())
                return;
            if (!(was == now)) {
                const QRectF& a = was.rect;
                add(QRectF(a.left(), std::min(a.top(), rect.top()), a.width(),
                           std::max(a.bottom(), rect.bottom()) - std::min(a.top(), rect.top())));
            }
        }
        was = now;
    });
    for (std::size_t i = count; i < before; ++i)
        add(m_asked[i].rect);
    for (std::size_t i = before; i < count; ++i)
        add(m_asked[i].rect);
    m_asked.resize(count);
    flush();
    if (!damage.isEmpty())
        update(damage);
}

void ColourSpine::resizeEvent(QResizeEvent*)
{
    // A new height shrinks the strip anew, and the whole spine is painted.
    drawnBands(m_asked);
    m_askedHeight = drawnHeight();
}

void ColourSpine::paintEvent(QPaintEvent* event)
{
    if (m_colors.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double left = width - trailingInset - stripWidth;
    const double drawn = drawnHeight();
    // The rows beside the spine lie under its clear edge: their paints reach
    // it there, where no band is drawn (a pixel on each side of the strip
    // holds its soft edges at any pixel ratio).
    const QRect strip(int(std::floor(left)) - 1, 0, int(std::ceil(stripWidth)) + 3, height());
    const QRect exposed = (event->region() & strip).boundingRect();
    if (exposed.isEmpty())
        return;
    const auto& shown = shownColours();
    const auto paintBands = [&](const QRect& rows) {
        const double top = rows.top() - 1;
        const double bottom = rows.bottom() + 2;
        // The bands as bands() gives them, without a list of all of them at each paint.
        eachBand([&](std::size_t i, const QRectF& rect, bool inView) {
            if (rect.bottom() < top || rect.top() > bottom)
                return;
            QColor colour = shown[i];
            colour.setAlphaF(float(colour.alphaF() * (inView ? 1.0 : fadedOpacity)));
            painter.fillRect(rect, colour);
        });
    };
    const auto rounded = [&](double top, double height) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(left, top, stripWidth, height), 2.5, 2.5);
        return clip;
    };
    // Where the strip's sides fall on whole pixels the rounded ends are the
    // clip's only work: the rows between them draw under a plain rectangle,
    // and each end under a short rounded shape alike to the whole one there
    // (a band under a clip of complex shape costs several times as much).
    const QTransform toDevice = painter.deviceTransform();
    const auto whole = [&toDevice](double x) {
        const double at = toDevice.m11() * x + toDevice.dx();
        return std::abs(at - std::round(at)) < 1e-9;
    };
    constexpr int endRows = 4;
    constexpr int endShape = 16;
    if (toDevice.type() > QTransform::TxScale || !whole(left) || !whole(left + stripWidth) || drawn < 3 * endShape) {
        painter.setClipPath(rounded(0, drawn));
        paintBands(exposed);
        return;
    }
    const int middleEnd = int(std::floor(drawn)) - endRows;
    const QRect top = QRect(0, 0, width, endRows).intersected(exposed);
    const QRect middle = QRect(0, endRows, width, middleEnd - endRows).intersected(exposed);
    const QRect bottom = QRect(0, middleEnd, width, std::max(0, height() - middleEnd)).intersected(exposed);
    if (!middle.isEmpty()) {
        painter.setClipRect(middle);
        paintBands(middle);
    }
    if (!top.isEmpty()) {
        painter.setClipPath(rounded(0, endShape));
        painter.setClipRect(top, Qt::IntersectClip);
        paintBands(top);
    }
    if (!bottom.isEmpty()) {
        // Its top a whole number: the shape's bottom lands exactly where the whole strip's does.
        const double from = middleEnd - endShape;
        painter.setClipPath(rounded(from, drawn - from));
        painter.setClipRect(bottom, Qt::IntersectClip);
        paintBands(bottom);
    }
}

void ColourSpine::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    jump(event->position().y());
}

void ColourSpine::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        jump(event->position().y());
}

void ColourSpine::wheelEvent(QWheelEvent* event)
{
    // The wheel over the spine scrolls the list.
    QObject* port = m_tracker ? m_tracker->scrollView() : nullptr;
    if (auto* area = port ? qobject_cast<QScrollArea*>(port->parent()) : nullptr) {
        QCoreApplication::sendEvent(area->viewport(), event);
        return;
    }
    QWidget::wheelEvent(event);
}
