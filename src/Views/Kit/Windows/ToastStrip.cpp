/*
 * Draws the current notice as a card and slides it in and out. refresh() compares the notice
 * wanted with the one shown, moves the old card to m_leaving, puts the new one in m_shown and
 * starts an animation for each. place() then sizes the strip to the taller card and sets its
 * bottom edge, and paintEvent() draws both cards from their progress. The action is painted as
 * part of the card while it slides and becomes a real button once the card is in place, so
 * updateButton() has to follow each change of geometry or progress that matters to it.
 */
#include "Views/Kit/Windows/ToastStrip.h"

#include "Platform/DesktopHints.h"
#include "Services/Typeface.h"
#include "Views/Kit/Text/ElidedLines.h"
#include "Views/Kit/Windows/WindowNumber.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWindow>

#include <cmath>
#include <vector>

namespace {

constexpr double sideMargin = 12;
constexpr double bottomMargin = 8;
constexpr double leadingPadding = 17;
constexpr double trailingPadding = 14;
constexpr double verticalPadding = 9;
constexpr double rowSpacing = 14;
constexpr double cornerRadius = 8;
constexpr double barWidth = 3;
constexpr double textSize = 11.5;
// Halved to give the blur's sigma: 12 makes 6 logical pixels.
constexpr double shadowRadius = 12;
constexpr double shadowOffsetY = 4;
constexpr double enterDrop = 4;
constexpr int transitionMs = 180;
constexpr int maxLines = 2;

QFont messageFont()
{
    return Typeface::sans(textSize, QFont::Normal);
}

QFont actionFont()
{
    return Typeface::sans(textSize, QFont::Medium);
}

QColor withOpacity(QColor c, double opacity)
{
    // Scales the colour's own alpha instead of replacing it: 0.5 at an opacity of 0.6 becomes 0.3.
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

// The message as at most `most` lines within `width`, its own line breaks
// kept; the last ends in an ellipsis when the text goes on. Set as every view
// sets a name (a message often holds one), and kept for the last few
// messages and widths: a card is drawn at every frame of its slide.
QList<Typeset> messageLines(const QString& message, const QFont& font, double width, int most = maxLines)
{
    // Shared by all strips and not locked, so it belongs to the GUI thread.
    static QHash<QString, QList<Typeset>> kept;
    // Holds each input the result depends on. Without `most`, shownWhole() and cut(), which ask
    // for one line more, could be handed the shorter answer kept for drawing. The message comes
    // last because it may hold line breaks itself.
    const QString key =
        font.key() + u'\n' + QString::number(width) + u'\n' + QString::number(most) + u'\n' + message;
    if (auto it = kept.constFind(key); it != kept.cend())
        return *it;
    QList<Typeset> lines = ElidedLines::lines(Typeset(font, message), width, most, ElidedLines::Breaks::kept);
    // An empty message still gets one line, so its card keeps a line's height.
    if (lines.isEmpty())
        lines << Typeset(font, QString());
    // Emptied as a whole instead of entry by entry; it never holds more than 17.
    if (kept.size() > 16)
        kept.clear();
    kept.insert(key, lines);
    return lines;
}

// The card's outline: square on the leading side, rounded on the trailing one.
QPainterPath cardShape(const QRectF& r, double radius)
{
    const double d = 2 * radius;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - radius, r.top());
    // Angles run counter-clockwise from three o'clock, so 90 with a sweep of -90 goes from the top
    // of the corner to its right side.
    path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    path.lineTo(r.right(), r.bottom() - radius);
    path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    return path;
}

// Sizes of three box blurs that together approximate a Gaussian of sigma.
std::vector<int> boxRadii(double sigma)
{
    constexpr int n = 3;
    // The width each box would need if all three were equal. Real boxes need odd whole widths to
    // be centred on a pixel, so the nearest odd widths below and above are mixed. For sigma 6 the
    // ideal is 12.04, giving 11 and 13; m is 1.5, rounded to 2, so two boxes of 11 and one of 13
    // come back as the radii 5, 5 and 6.
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4);
    std::vector<int> radii;
    for (int i = 0; i < n; ++i)
        radii.push_back(((i < std::lround(m) ? lower : upper) - 1) / 2);
    return radii;
}

// One box pass along rows (step 1) or columns (step stride); outside is clear.
void boxPass(std::vector<float>& data, int count, int length, int lineStep, int step, int radius)
{
    // A copy of the line, because the results overwrite samples that the running sum has yet to
    // subtract.
    std::vector<float> line(static_cast<std::size_t>(length));
    const float scale = 1.0f / float(2 * radius + 1);
    for (int l = 0; l < count; ++l) {
        float* base = data.data() + std::ptrdiff_t(l) * lineStep;
        for (int i = 0; i < length; ++i)
            line[std::size_t(i)] = base[std::ptrdiff_t(i) * step];
        // Starts as the window around sample 0; each step then adds one sample and drops one, so
        // the cost does not grow with the radius. The divisor stays the full width at the edges,
        // which makes outside count as zero: 0, 3, 0 with radius 1 becomes 1, 1, 1.
        float sum = 0;
        for (int i = 0; i <= std::min(radius, length - 1); ++i)
            sum += line[std::size_t(i)];
        for (int i = 0; i < length; ++i) {
            base[std::ptrdiff_t(i) * step] = sum * scale;
            const int add = i + radius + 1;
            const int drop = i - radius;
            if (add < length)
                sum += line[std::size_t(add)];
            if (drop >= 0)
                sum -= line[std::size_t(drop)];
        }
    }
}

// The shape's soft shadow in `colour`: the shape blurred with sigma (device px).
QImage blurredShadow(const QPainterPath& shape, QSize pixels, qreal dpr, double sigma, const QColor& colour)
{
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        // The shape comes in logical units while the mask is counted in device pixels.
        p.scale(dpr, dpr);
        p.fillPath(shape, Qt::black);
    }
    const int w = pixels.width();
    const int h = pixels.height();
    // Packed without the padding that image rows may have, so that a column can be walked in steps
    // of w.
    std::vector<float> data(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < w; ++x)
            data[std::size_t(y) * std::size_t(w) + std::size_t(x)] = row[x];
    }
    for (int radius : boxRadii(sigma)) {
        if (radius <= 0)
            continue;
        // Rows first (h lines, w apart), then columns (w lines, 1 apart, samples w apart). A box
        // blur in two directions equals one square blur.
        boxPass(data, h, w, w, 1, radius);
        boxPass(data, w, h, 1, w, radius);
    }
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    const double ca = colour.alphaF();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The running sums can stray slightly past 0 or 255 by rounding, hence the clamp. The
            // format wants colours multiplied by alpha: red 200 at 0.5 is stored as 100 with alpha
            // 128.
            const double a =
                std::clamp(data[std::size_t(y) * std::size_t(w) + std::size_t(x)] / 255.0, 0.0, 1.0) * ca;
            row[x] = qRgba(int(std::lround(colour.red() * a)), int(std::lround(colour.green() * a)),
                           int(std::lround(colour.blue() * a)), int(std::lround(255 * a)));
        }
    }
    out.setDevicePixelRatio(dpr);
    return out;
}

QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

// The action: a plain button, its title in the seal's second tone.
class ActionButton final : public QAbstractButton {
public:
    explicit ActionButton(QWidget* parent) : QAbstractButton(parent)
    {
        // Pressing the action leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setFont(actionFont());
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font());
        return QSize(int(std::ceil(fm.horizontalAdvance(text()))), int(std::ceil(fm.lineSpacing())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(font());
        // A plain button only dims while it is pressed.
        p.setPen(withOpacity(Palette::sumi().sealInk, isDown() ? 0.6 : 1.0));
        // No padding around the text, so the title lands where paintCard() drew it during the
        // slide, to within a pixel's rounding.
        p.drawText(QPointF(0, QFontMetricsF(font()).ascent()), text());
    }
};

} // namespace

QColor ToastStrip::ground()
{
    return QColor::fromRgb(47, 39, 34);
}

ToastStrip::ToastStrip(QWidget* parent, Toasts& toasts)
    : QWidget(parent), m_toasts(toasts), m_windowPalette(Palette::sumi())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // Must be set here: with no notice to show, the first refresh() returns before it touches this
    // attribute.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hide();

    auto* button = new ActionButton(this);
    button->hide();
    m_button = button;
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (!m_shown || !m_shown->toast.action)
            return;
        // The action may show a notice of its own; run a copy, then dismiss.
        const auto run = m_shown->toast.action->run;
        if (run)
            run();
        m_toasts.dismiss();
    });

    m_enter = new QVariantAnimation(this);
    m_enter->setDuration(transitionMs);
    m_enter->setEasingCurve(easeOut());
    connect(m_enter, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (m_shown)
            m_shown->progress = v.toDouble();
        update();
    });
    // The last valueChanged has set progress to 1 by now, which is what updateButton() waits for.
    connect(m_enter, &QVariantAnimation::finished, this, [this] { updateButton(); });

    m_leave = new QVariantAnimation(this);
    m_leave->setDuration(transitionMs);
    m_leave->setEasingCurve(easeOut());
    connect(m_leave, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (m_leaving)
            m_leaving->progress = v.toDouble();
        update();
    });
    connect(m_leave, &QVariantAnimation::finished, this, [this] {
        // With the old card gone, the strip shrinks to the new one or hides.
        m_leaving.reset();
        place();
    });

    connect(&m_toasts, &Toasts::currentChanged, this, &ToastStrip::refresh);
    // Whether this window is key decides the notices for the key window.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ToastStrip::refresh);
    if (parent)
        parent->installEventFilter(this);
    refresh();
}

void ToastStrip::placeAbove(QWidget* anchor)
{
    if (m_anchor)
        m_anchor->removeEventFilter(this);
    m_anchor = anchor;
    m_placement = anchor ? Placement::above : Placement::none;
    if (anchor)
        anchor->installEventFilter(this);
    place();
}

void ToastStrip::placeAtBottom()
{
    if (m_anchor)
        m_anchor->removeEventFilter(this);
    m_anchor = nullptr;
    m_placement = Placement::bottom;
    place();
}

void ToastStrip::setWindowPalette(const Palette& palette)
{
    if (palette == m_windowPalette)
        return;
    m_windowPalette = palette;
    update();
}

bool ToastStrip::shows(const Toasts::Toast& toast) const
{
    if (!toast.windowNumber)
        return window()->isActiveWindow();
    return *toast.windowNumber == WindowNumber::of(this);
}

std::optional<qint64> ToastStrip::shownId() const
{
    if (!m_shown)
        return std::nullopt;
    return m_shown->toast.id;
}

QString ToastStrip::shownMessage() const
{
    return m_shown ? m_shown->toast.message : QString();
}

QStringList ToastStrip::shownLines() const
{
    if (!m_shown)
        return {};
    QStringList out;
    for (const Typeset& line : lines(*m_shown, width()))
        out << line.text();
    return out;
}

bool ToastStrip::shownWhole() const
{
    if (!m_shown)
        return false;
    // Asks for one line more than may be drawn: a message that needs three gives 3 against 2 and
    // counts as cut, while one that fits gives the same lines either way.
    const int most = mostLines(*m_shown);
    return messageLines(m_shown->toast.message, messageFont(), textWidth(*m_shown, width()), most + 1)
               .size() <= most;
}

double ToastStrip::textWidth(const Card& card, double stripWidth)
{
    // A strip 400 wide leaves 345 for the message; an action 50 wide takes 64 more with its gap,
    // leaving 281. The floor of 1 keeps the width positive in a very narrow strip.
    double out = stripWidth - 2 * sideMargin - leadingPadding - trailingPadding;
    if (card.toast.action)
        out -=
            rowSpacing + std::ceil(QFontMetricsF(actionFont()).horizontalAdvance(card.toast.action->title));
    return std::max(1.0, out);
}

bool ToastStrip::cut(const Card& card, double stripWidth)
{
    // Measures against the two-line limit even when the card is already whole; mouseReleaseEvent()
    // checks that separately.
    return messageLines(card.toast.message, messageFont(), textWidth(card, stripWidth), maxLines + 1).size() >
           maxLines;
}

int ToastStrip::mostLines(const Card& card) const
{
    // Shown whole, the card reaches up as far as the strip may, at least two lines.
    if (!card.whole)
        return maxLines;
    // m_room comes from place(). A room of 200 leaves 174 for text, which is 11 lines at a spacing
    // of 15.
    const double room = m_room - bottomMargin - 2 * verticalPadding;
    return std::max(maxLines, int(std::floor(room / QFontMetricsF(messageFont()).lineSpacing())));
}

QList<Typeset> ToastStrip::lines(const Card& card, double stripWidth) const
{
    return messageLines(card.toast.message, messageFont(), textWidth(card, stripWidth), mostLines(card));
}

QAbstractButton* ToastStrip::actionButton() const
{
    // Given even while the card slides in and the button itself is still hidden.
    return m_shown && m_shown->toast.action ? m_button : nullptr;
}

void ToastStrip::refresh()
{
    std::optional<Toasts::Toast> wanted = m_toasts.current();
    if (wanted && !shows(*wanted))
        wanted.reset();
    // -1 stands for no notice, so none against none also counts as unchanged.
    const auto idOf = [](const auto& t) -> qint64 { return t ? t->id : -1; };
    const qint64 shownId = m_shown ? m_shown->toast.id : -1;
    // The same notice again, for instance after a change of focus, must not restart its slide or
    // fold up a card that a click has opened.
    if (idOf(wanted) == shownId)
        return;

    const bool animate = !DesktopHints::shared().reduceMotion();
    // stop() does not emit finished, so the old leaving card is dropped by hand below.
    m_enter->stop();
    m_leave->stop();
    m_leaving.reset();
    if (m_shown && animate) {
        // Leaves from where it stands: a card only half in fades out from 0.5, without a jump to
        // full. At most one card leaves at a time.
        m_leaving = m_shown;
        m_leave->setStartValue(m_leaving->progress);
        m_leave->setEndValue(0.0);
        m_leave->start();
    }
    m_shown.reset();
    if (wanted) {
        m_shown = Card{*wanted, animate ? 0.0 : 1.0};
        m_shown->whole = Toasts::listsSeveral(wanted->message);
        if (animate) {
            m_enter->setStartValue(0.0);
            m_enter->setEndValue(1.0);
            m_enter->start();
        }
    }
    // Clicks and hover belong to the strip only while it shows a notice.
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_shown);
    if (!m_shown)
        m_pressed = false;
    updateButton();
    place();
    update();
}

void ToastStrip::updateButton()
{
    const bool hasAction = m_shown && m_shown->toast.action;
    if (hasAction)
        m_button->setText(m_shown->toast.action->title);
    // While the card slides in, the card itself draws the title.
    const bool visible = hasAction && m_shown->progress >= 1.0;
    if (visible) {
        const QRectF card = cardRect(*m_shown);
        const QFontMetricsF message(messageFont());
        const QFontMetricsF action(actionFont());
        const QSize hint = m_button->sizeHint();
        const double x = card.right() - trailingPadding - hint.width();
        // Both texts stand on the first baseline of the row.
        const double y = card.top() + verticalPadding + message.ascent() - action.ascent();
        m_button->setGeometry(int(std::lround(x)), int(std::lround(y)), hint.width(), hint.height());
    }
    m_button->setVisible(visible);
}

double ToastStrip::cardHeight(const Card& card, double width) const
{
    return 2 * verticalPadding + lines(card, width).size() * QFontMetricsF(messageFont()).lineSpacing();
}

QRectF ToastStrip::cardRect(const Card& card) const
{
    const double h = cardHeight(card, width());
    // The slide lowers the card by 4 at progress 0, by 2 at 0.5 and by nothing at 1. The bottom
    // margin of 8 leaves room for this inside the strip.
    const double top = height() - bottomMargin - h + enterDrop * (1.0 - card.progress);
    return QRectF(sideMargin, top, std::max(0.0, width() - 2 * sideMargin), h);
}

void ToastStrip::place()
{
    QWidget* host = parentWidget();
    if (!host)
        return;
    QRect base = geometry();
    if (m_placement == Placement::above && m_anchor) {
        // By way of global coordinates, so that the anchor need not be a direct child of the host.
        const QPoint topLeft = host->mapFromGlobal(m_anchor->mapToGlobal(QPoint(0, 0)));
        base = QRect(topLeft.x(), 0, m_anchor->width(), topLeft.y());
    } else if (m_placement == Placement::bottom) {
        base = QRect(0, 0, host->width(), host->height());
    } else {
        // No placement, or an anchor that has been destroyed: the bottom edge stays where it is.
        // QRect::bottom() is one less than the edge, hence the + 1, and this holds at height 0
        // too.
        base = QRect(base.x(), 0, base.width(), base.bottom() + 1);
    }
    // base: x and width of the strip, its bottom edge at base's height.
    m_room = base.height();
    double h = 0;
    // While one card replaces another the strip fits the taller, so neither is clipped.
    for (const auto* card : {&m_shown, &m_leaving}) {
        if (*card)
            h = std::max(h, cardHeight(**card, base.width()) + bottomMargin);
    }
    const int height = int(std::ceil(h));
    setGeometry(base.x(), base.height() - height, base.width(), height);
    const bool visible = (m_shown || m_leaving) && height > 0;
    if (visible) {
        raise();
        show();
    } else {
        hide();
    }
    // Needed besides resizeEvent(): a new notice of the same height brings no resize.
    updateButton();
}

QSize ToastStrip::sizeHint() const
{
    double h = 0;
    for (const auto* card : {&m_shown, &m_leaving}) {
        if (*card)
            h = std::max(h, cardHeight(**card, width()) + bottomMargin);
    }
    return QSize(width(), int(std::ceil(h)));
}

const QImage& ToastStrip::shadowFor(const QSizeF& size, qreal dpr)
{
    const QColor colour = m_windowPalette.shadow;
    // One image is kept, and the reference returned is to it, so it holds only until a call with
    // another size, scale or colour.
    if (size == m_shadowSize && dpr == m_shadowDpr && colour == m_shadowColour && !m_shadow.isNull())
        return m_shadow;
    const double sigma = shadowRadius / 2 * dpr;
    // Three sigma, 18 logical pixels, on each side. At scale 1 the radii 5, 5 and 6 spread the
    // shape by 16, which fits. A card of 300 by 48 at scale 2 takes an image of 672 by 168.
    const double pad = std::ceil(3 * shadowRadius / 2);
    const QSize pixels(int(std::ceil((size.width() + 2 * pad) * dpr)),
                       int(std::ceil((size.height() + 2 * pad) * dpr)));
    m_shadow =
        blurredShadow(cardShape(QRectF(QPointF(pad, pad), size), cornerRadius), pixels, dpr, sigma, colour);
    m_shadowSize = size;
    m_shadowDpr = dpr;
    m_shadowColour = colour;
    return m_shadow;
}

void ToastStrip::paintCard(QPainter& p, const Card& card)
{
    const QRectF r = cardRect(card);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const Palette& sumi = Palette::sumi();
    p.save();
    // Applies to shadow, fill and text alike, so the card fades as one.
    p.setOpacity(std::clamp(card.progress, 0.0, 1.0));

    // Must equal the pad in shadowFor(), or the shadow shifts against the card.
    const double pad = std::ceil(3 * shadowRadius / 2);
    p.drawImage(QPointF(r.left() - pad, r.top() - pad + shadowOffsetY),
                shadowFor(r.size(), devicePixelRatioF()));

    const QPainterPath shape = cardShape(r, cornerRadius);
    p.fillPath(shape, ground());
    p.fillRect(QRectF(r.left(), r.top(), barWidth, r.height()), sumi.seal);
    p.setPen(QPen(withOpacity(sumi.ink, 0.14), 1));
    p.setBrush(Qt::NoBrush);
    // Half a pixel in, so that the line of width 1 lies inside the card's edge; the radius shrinks
    // by as much to keep the corners parallel.
    p.drawPath(cardShape(r.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5));

    const QFont font = messageFont();
    const QFontMetricsF fm(font);
    const double textWidth = ToastStrip::textWidth(card, width());
    // Told by address: the button can stand in for the title of the shown card only, and a leaving
    // card paints its own.
    const bool isShown = m_shown && &card == &*m_shown;
    if (card.toast.action) {
        const QFont aFont = actionFont();
        const QFontMetricsF afm(aFont);
        const double aWidth = std::ceil(afm.horizontalAdvance(card.toast.action->title));
        if (!(isShown && m_button->isVisible())) {
            p.setFont(aFont);
            p.setPen(sumi.sealInk);
            p.drawText(QPointF(r.right() - trailingPadding - aWidth, r.top() + verticalPadding + fm.ascent()),
                       card.toast.action->title);
        }
    }
    p.setPen(sumi.inkSecondary);
    double baseline = r.top() + verticalPadding + fm.ascent();
    for (const Typeset& line : lines(card, width())) {
        // draw() takes a box, so its top is the baseline less this line's own ascent. The
        // baselines advance by the message font's spacing, the same step cardHeight() counts with.
        line.draw(p, QRectF(r.left() + leadingPadding, baseline - line.ascent(), textWidth, line.height()),
                  Qt::AlignLeft | Qt::AlignTop);
        baseline += fm.lineSpacing();
    }
    p.restore();
}

void ToastStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The leaving card first, so the new one covers it.
    if (m_leaving)
        paintCard(p, *m_leaving);
    if (m_shown)
        paintCard(p, *m_shown);
}

bool ToastStrip::event(QEvent* event)
{
    // At this point parentWidget() is still the old parent; after ParentChange it is the new one.
    if (event->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange) {
        if (parentWidget())
            parentWidget()->installEventFilter(this);
        // Another window may call for another notice. place() follows because refresh() returns
        // early when the notice stays the same.
        refresh();
        place();
    }
    return handled;
}

bool ToastStrip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
        if (watched == m_anchor || watched == parentWidget())
            place();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ToastStrip::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton && m_shown;
    // Accepted, so that the press does not pass on to the parent beneath the card.
    event->accept();
}

void ToastStrip::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    // The notice may have gone between press and release.
    if (!click || !m_shown)
        return;
    // A notice cut to two lines shows the rest at the first click; the next dismisses it.
    if (!m_shown->whole && cut(*m_shown, width())) {
        m_shown->whole = true;
        // The card now has more lines, so the strip must grow upwards before it is drawn.
        place();
        update();
        return;
    }
    m_toasts.dismiss();
}

void ToastStrip::enterEvent(QEnterEvent* event)
{
    if (m_shown)
        m_toasts.setHeld(true);
    QWidget::enterEvent(event);
}

void ToastStrip::leaveEvent(QEvent* event)
{
    // Released whatever is shown, since the notice may have gone while the pointer rested here.
    m_toasts.setHeld(false);
    QWidget::leaveEvent(event);
}

void ToastStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The button's place depends on the strip's size. place() is not called here, because it sets
    // the geometry itself.
    updateButton();
}
