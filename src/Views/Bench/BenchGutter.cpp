/*
 * Draws the strip between two neighbouring columns and turns clicks on it into actions for that
 * pair. Colours are asked from the bench at each paint, click or tooltip, so the readings follow
 * edits once the widget repaints. The contrast and mix chips are computed as rectangles from the
 * widget's size, and painting, clicking, hovering and tooltips all use those same rectangles. The
 * layout is built from the bottom up: mix chip, contrast chip, a short rule, then the three
 * difference readings.
 */
#include "Views/Bench/BenchGutter.h"

#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Model/ColorProfiles.h"
#include "Model/NumberText.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Swatches/GradeMark.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {

// Lifts a ratio that floating-point error left a hair under a limit, such as 4.4999999999 for 4.5.
// ratioText() and grade() both add it, so the figure and the mark change at the same point.
constexpr double nudge = 0.000000001;

QFont labelFont()
{
    QFont font = Typeface::mono(9.5, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    return font;
}

QFont valueFont()
{
    return Typeface::mono(12, QFont::Medium);
}

QFont mixFont()
{
    QFont font = Typeface::mono(7, QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    return font;
}

double lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

double readingHeight()
{
    return lineHeight(labelFont()) + 3 + lineHeight(valueFont());
}

// The sum mirrors the offsets used in paintEvent(): padding, the WCAG label, a gap of 3, then the
// taller of the figure and the 9-point mark. A change to one needs the same change in the other.
double chipHeight()
{
    return 5 + lineHeight(labelFont()) + 3 + std::max(lineHeight(valueFont()), 9.0) + 5;
}

// Space of 12, the circle of 20, a gap of 5 and the caption; paintEvent() and mousePressEvent()
// repeat the 12 and 20 to find the circle.
double mixHeight()
{
    return 12 + 20 + 5 + lineHeight(mixFont());
}

} // namespace

BenchGutter::BenchGutter(Bench& bench, const BenchColumn& a, const BenchColumn& b, QWidget* parent)
    : QWidget(parent), m_bench(bench), m_a(a), m_b(b)
{
    // Without tracking, move events arrive only while a button is held, and the chip would not
    // light up on hover.
    setMouseTracking(true);
}

void BenchGutter::setPair(const BenchColumn& a, const BenchColumn& b)
{
    m_a = a;
    m_b = b;
    update();
}

void BenchGutter::setShowsGlyph(bool shows)
{
    m_showsGlyph = shows;
    update();
}

BenchGutter::Delta BenchGutter::delta(const TvColor& a, const TvColor& b, LabIlluminant illuminant)
{
    // Hue is a circle, so the shorter way round counts: 350° and 10° differ by 340, which becomes
    // 20.
    double d = std::abs(a.hsb().h - b.hsb().h) * 360;
    if (d > 180)
        d = 360 - d;
    const TvColor::Lab la = a.lab(illuminant);
    const TvColor::Lab lb = b.lab(illuminant);
    const double dl = la.L - lb.L;
    // Straight-line distance in Lab. Differences of 3, 4 and 12 in L, a and b give the root of
    // 169, shown as 13.0, while ΔL shows 3 without a sign.
    const double e = std::sqrt(dl * dl + (la.a - lb.a) * (la.a - lb.a) + (la.b - lb.b) * (la.b - lb.b));
    return {NumberText::fixed(d, 0) + QStringLiteral("°"), NumberText::fixed(std::abs(dl), 0),
            NumberText::fixed(e, 1)};
}

BenchGutter::Delta BenchGutter::delta() const
{
    return delta(m_bench.currentColor(m_a), m_bench.currentColor(m_b), ColorProfiles::shared().labIlluminant());
}

QString BenchGutter::ratioText(double ratio)
{
    // Cut down rather than rounded, so the figure does not claim a limit the pair misses: 4.499
    // shows 4.49, not 4.50, beside a mark below body grade. From 10 up one decimal is kept, so
    // 12.68 shows 12.6.
    if (ratio < 10)
        return NumberText::fixed(std::floor((ratio + nudge) * 100) / 100, 2);
    return NumberText::fixed(std::floor((ratio + nudge) * 10) / 10, 1);
}

Contrast::Grade BenchGutter::grade(double ratio)
{
    const double g = ratio + nudge;
    // Tested from the strictest limit down, as a ratio of 8 would also pass the lower ones.
    if (g >= 7)
        return Contrast::Grade::enhanced;
    if (g >= 4.5)
        return Contrast::Grade::body;
    if (g >= 3)
        return Contrast::Grade::large;
    return Contrast::Grade::below;
}

QString BenchGutter::contrastHelp(double ratio)
{
    return tr("WCAG contrast ratio, ") + ratioText(ratio) + tr(" to 1, ") + Contrast::spoken(grade(ratio)) +
           tr(". Click to open this pair in Contrast");
}

double BenchGutter::ratio() const
{
    return Contrast::wcagRatio(m_bench.currentColor(m_a), m_bench.currentColor(m_b));
}

void BenchGutter::sendToContrast(const TvColor& text, const TvColor& ground)
{
    ContrastBoard& board = ContrastBoard::shared();
    // Groups both changes into one edit of the board, which is finished before the window is
    // opened. The opener is skipped when none is set.
    ContrastBoard::Edit edit(board, ContrastBoard::Act::send);
    board.setTextID(board.hold(text).id);
    board.setGroundID(board.hold(ground).id);
    edit.finish();
    if (const auto& open = Preferences::shared().openContrastWindow)
        open();
}

QRectF BenchGutter::mixChip() const
{
    // An empty rectangle while the glyph is off; callers check m_showsGlyph before using its
    // position.
    if (!m_showsGlyph)
        return {};
    return {0, height() - 16 - mixHeight(), double(width()), mixHeight()};
}

QRectF BenchGutter::contrastChip() const
{
    // Sits 8 above the mix chip, or drops to 16 from the bottom when there is none. With a height
    // of 400 and a mix height of 47, the bottom edge is at 329 with the glyph and 384 without.
    const double bottom = m_showsGlyph ? mixChip().top() - 8 : height() - 16;
    return {4, bottom - chipHeight(), std::max(0.0, width() - 8.0), chipHeight()};
}

void BenchGutter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette& p = ViewEnvironment::palette(this);
    const double w = width();
    painter.fillRect(rect(), ViewEnvironment::faded(p.ink, 0.028));

    const QRectF chip = contrastChip();
    // Readings above the rule, from the bottom up.
    const Delta d = delta();
    // y moves upwards from here. With the chip's top at 287 and a reading height of 32, the rule
    // is at 276 and the readings start at 234, 194 and 154, so ΔE, first in the list, ends up
    // lowest.
    double y = chip.top() - 8 - 5;
    painter.fillRect(QRectF((w - 26) / 2, y + 2, 26, 1), p.hairline);
    const std::pair<QString, QString> readings[] = {
        {QStringLiteral("ΔE"), d.e}, {QStringLiteral("ΔL"), d.l}, {QStringLiteral("ΔH"), d.h}};
    for (const auto& [label, value] : readings) {
        y -= 8 + readingHeight();
        painter.setFont(labelFont());
        painter.setPen(p.inkSecondary);
        painter.drawText(QRectF(0, y, w, lineHeight(labelFont())), Qt::AlignHCenter | Qt::AlignTop, label);
        painter.setFont(valueFont());
        painter.setPen(p.ink);
        painter.drawText(QRectF(0, y + lineHeight(labelFont()) + 3, w, lineHeight(valueFont())),
                         Qt::AlignHCenter | Qt::AlignTop, value);
    }

    // The contrast chip.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ViewEnvironment::faded(p.ink, m_chipHovering ? 0.11 : 0.055));
    painter.drawRoundedRect(chip, 6, 6);
    painter.setFont(labelFont());
    painter.setPen(p.inkSecondary);
    painter.drawText(QRectF(chip.left(), chip.top() + 5, chip.width(), lineHeight(labelFont())),
                     Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("WCAG"));
    const double r = ratio();
    const QString figure = ratioText(r);
    const double figureWidth = QFontMetricsF(valueFont()).horizontalAdvance(figure);
    // Figure, gap of 4 and mark of 9 are centred as one group: a figure 29 wide makes a row of 42,
    // starting 21 left of the chip's centre.
    const double rowWidth = figureWidth + 4 + 9;
    const double rowTop = chip.top() + 5 + lineHeight(labelFont()) + 3;
    const double rowHeight = std::max(lineHeight(valueFont()), 9.0);
    const double x = chip.center().x() - rowWidth / 2;
    painter.setFont(valueFont());
    painter.setPen(p.ink);
    painter.drawText(QRectF(x, rowTop, figureWidth + 1, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, figure);
    GradeMark::paint(painter, QRectF(x + figureWidth + 4, rowTop + (rowHeight - 9) / 2, 9, 9), grade(r), p,
                     layoutDirection());

    if (m_showsGlyph) {
        const QRectF m = mixChip();
        // Inset by half the pen's 1.2 width, so the outline stays inside the 20-point square that
        // mousePressEvent() tests.
        const QRectF circle(w / 2 - 10 + 0.6, m.top() + 12 + 0.6, 20 - 1.2, 20 - 1.2);
        QPen pen(p.inkTertiary, 1.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
        painter.setFont(mixFont());
        painter.setPen(p.inkTertiary);
        painter.drawText(QRectF(0, m.top() + 12 + 20 + 5, w, lineHeight(mixFont())), Qt::AlignHCenter | Qt::AlignTop,
                         tr("MIX"));
    }

    // The edge lines come last so that they lie over the wash and anything drawn near the sides.
    painter.fillRect(QRectF(0, 0, 1, height()), p.hairline);
    painter.fillRect(QRectF(w - 1, 0, 1, height()), p.hairline);
}

void BenchGutter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    if (contrastChip().contains(at)) {
        sendPair();
        return;
    }
    const QRectF m = mixChip();
    // Clicks count on the circle's square alone, though the tooltip covers the whole mix chip. The
    // glyph check is needed because the empty rectangle has its top at 0, which would leave a live
    // square near the top of the strip.
    if (m_showsGlyph && QRectF(width() / 2.0 - 10, m.top() + 12, 20, 20).contains(at))
        mix();
}

void BenchGutter::mouseMoveEvent(QMouseEvent* event)
{
    const bool over = contrastChip().contains(event->position());
    // Repaints only when the pointer crosses the chip's edge, not on each move.
    if (over != m_chipHovering) {
        m_chipHovering = over;
        update();
    }
}

void BenchGutter::leaveEvent(QEvent*)
{
    // No move event follows once the pointer is outside, so the highlight would otherwise stay on.
    if (m_chipHovering) {
        m_chipHovering = false;
        update();
    }
}

bool BenchGutter::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QRectF m = mixChip();
        if (contrastChip().contains(help->pos()))
            QToolTip::showText(help->globalPos(), contrastHelp(ratio()), this);
        else if (m_showsGlyph && m.contains(help->pos()))
            QToolTip::showText(help->globalPos(), tr("Mix these two"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void BenchGutter::sendPair()
{
    // The first column goes as text and the second as ground. The ratio is the same either way
    // round, so the figure shown here holds for the pair as sent.
    sendToContrast(m_bench.currentColor(m_a), m_bench.currentColor(m_b));
}

void BenchGutter::mix()
{
    m_bench.toggleWell(m_a.id, m_b.id);
}
