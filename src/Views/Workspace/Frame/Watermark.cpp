#include "Views/Workspace/Frame/Watermark.h"

#include "Settings/Preferences.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/Frame/MarkShapes.h"
#include "Workspace/AppState.h"

#include <QPaintEvent>
#include <QPainter>

#include <array>
#include <cmath>
#include <cstring>

Watermark::Watermark(AppState& state, bool withQuote, QWidget* parent)
    : QWidget(parent), m_state(state), m_withQuote(withQuote)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    m_markArea = markArea();
    for (auto signal : {&AppState::windowSizeChanged, &AppState::topChromeHeightChanged,
                        &AppState::bottomChromeHeightChanged, &AppState::imageSourceChanged,
                        &AppState::isPictureWindowOpenChanged})
        connect(&state, signal, this, &Watermark::refreshMark);
    auto& preferences = Preferences::shared();
    connect(&preferences, &Preferences::showsWatermarkChanged, this, &Watermark::refreshMark);
    connect(&preferences, &Preferences::pictureShareChanged, this, &Watermark::refreshMark);
}

void Watermark::setWithQuote(bool withQuote)
{
    if (withQuote == m_withQuote)
        return;
    m_withQuote = withQuote;
    refreshMark();
}

void Watermark::setOrigin(QPointF origin)
{
    if (origin == m_origin)
        return;
    m_origin = origin;
    refreshMark();
}

QRect Watermark::markArea() const
{
    const auto shown = shownRect();
    // A pixel more on each side, for the resampling of its fractional edges.
    return shown ? shown->toAlignedRect().adjusted(-1, -1, 1, 1) : QRect();
}

void Watermark::refreshMark()
{
    // Only where the mark was and where it is now: the view lies behind the
    // whole window, and an update of all of it repaints every view in front,
    // at each change of the window's size though the mark stays put.
    const QRect now = markArea();
    if (now == m_markArea)
        return;
    update(QRegion(m_markArea) | now);
    m_markArea = now;
}

bool Watermark::hasMark()
{
    return !MarkShapes::shapes().empty();
}

std::optional<QRectF> Watermark::markRect(const AppState& state, bool withQuote)
{
    const QSizeF window = state.windowSize();
    if (!hasMark() || !(withQuote || Preferences::shared().showsWatermark()) || window.width() <= 1 ||
        window.height() <= 1)
        return std::nullopt;
    double avail = window.height() - state.topChromeHeight() - state.bottomChromeHeight();
    avail -= state.pictureAllowance();
    avail = std::max(avail, 120.0);
    const double side = std::min(avail, window.width()) * 1.1;
    const QPointF centre(window.width() * 0.8, avail * 0.64);
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

std::optional<QRectF> Watermark::shownRect() const
{
    auto r = markRect(m_state, m_withQuote);
    if (r)
        r->translate(m_origin);
    return r;
}

double Watermark::opacity() const
{
    return ViewEnvironment::scheme(this) == ColorScheme::dark ? 0.07 : 0.06;
}

QImage Watermark::tinted(const QImage& coverage, QRgb tint, QRect part)
{
    part &= coverage.rect();
    if (part.isEmpty())
        return {};
    QImage shown(part.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(0);
    // Each coverage level's colour, as an indexed copy's table premultiplies it.
    std::array<QRgb, 256> table;
    for (int i = 0; i < 256; ++i)
        table[i] = qPremultiply(qRgba(qRed(tint), qGreen(tint), qBlue(tint), (qAlpha(tint) * i + 127) / 255));
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const uchar* from = coverage.constScanLine(y) + part.left();
        QRgb* to = reinterpret_cast<QRgb*>(shown.scanLine(y - part.top()));
        int x = 0;
        // Most of the square is bare: skip it eight pixels at a time.
        for (; x + 8 <= part.width(); x += 8) {
            quint64 eight;
            std::memcpy(&eight, from + x, sizeof eight);
            if (!eight)
                continue;
            for (int i = x; i < x + 8; ++i)
                to[i] = table[from[i]];
        }
        for (; x < part.width(); ++x)
            to[x] = table[from[x]];
    }
    return shown;
}

void Watermark::paintEvent(QPaintEvent* event)
{
    const auto target = shownRect();
    if (!target)
        return;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(int(std::ceil(target->width() * dpr)), int(std::ceil(target->height() * dpr)));
    const QColor tint = ViewEnvironment::faded(ViewEnvironment::palette(this).ink, opacity());
    const QSize covered = pixels.expandedTo(QSize(1, 1));
    if (m_drawn.size() != covered) {
        m_drawn = QImage(covered, QImage::Format_Alpha8);
        m_drawn.fill(0);
        m_rendered = QRect();
    }
    // Only the part of the mark this paint shows is tinted: it often runs
    // past the window, and a paint seldom covers all of it. Two pixels more
    // on each side, for the resampling of its fractional size and place.
    const QRectF shows = QRectF(event->rect() & rect()).intersected(*target);
    if (shows.isEmpty())
        return;
    const double sx = pixels.width() / target->width();
    const double sy = pixels.height() / target->height();
    const QRect part = QRect(QPoint(int(std::floor((shows.left() - target->left()) * sx)) - 2,
                                    int(std::floor((shows.top() - target->top()) * sy)) - 2),
                             QPoint(int(std::ceil((shows.right() - target->left()) * sx)) + 2,
                                    int(std::ceil((shows.bottom() - target->top()) * sy)) + 2));
    const QRect inside = part & m_drawn.rect();
    renderCoverage(inside);
    const QImage shown = tinted(m_drawn, tint.rgba(), inside);
    if (shown.isNull())
        return;
    // The part where the whole mark's picture would put it.
    const QRectF at(target->left() + inside.left() / sx, target->top() + inside.top() / sy, inside.width() / sx,
                    inside.height() / sy);
    QPainter painter(this);
    painter.drawImage(at, shown, QRectF(shown.rect()));
}

void Watermark::renderCoverage(QRect part)
{
    // The path is long: each pixel of a size is rendered once, and only
    // where a paint shows it. A part is rendered as the whole would render it.
    if (part.isEmpty() || m_rendered.contains(part))
        return;
    const QRect grown = m_rendered.isEmpty() ? part : m_rendered.united(part);
    uchar* first = m_drawn.bits() + qsizetype(grown.top()) * m_drawn.bytesPerLine() + grown.left();
    QImage view(first, grown.width(), grown.height(), m_drawn.bytesPerLine(), QImage::Format_Alpha8);
    view.fill(0);
    QPainter painter(&view);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-grown.topLeft());
    MarkShapes::draw(painter, QRectF(m_drawn.rect()));
    m_rendered = grown;
}
