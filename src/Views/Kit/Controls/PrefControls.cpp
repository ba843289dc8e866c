/*
 * Draws and drives an on/off switch, a row of segments and a pop-up menu button whose values live
 * with the caller. User input goes out through a writer function, and painting reads the getter
 * again, so a change made elsewhere shows at the next repaint. The segmented row derives painting,
 * hit testing and size hints from one geometry function, which keeps what is seen and what is
 * clicked in step. The menu button builds a new menu at each opening, so its check mark follows
 * the getter at that moment.
 */
#include "Views/Kit/Controls/PrefControls.h"

#include "Services/Typeface.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using ViewEnvironment::faded;

namespace {

// Blends channel by channel, alpha included: t = 0 gives a, t = 1 gives b. With alphas 0.14 and 1,
// t = 0.5 gives 0.57. Nothing clamps t here, so callers must keep it within 0 to 1.
QColor mix(const QColor& a, const QColor& b, double t)
{
    const auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(lerp(a.redF(), b.redF())), float(lerp(a.greenF(), b.greenF())),
                            float(lerp(a.blueF(), b.blueF())), float(lerp(a.alphaF(), b.alphaF())));
}

void focusRing(QPainter& painter, const QWidget* view, const QRectF& rect, double radius)
{
    // A 1-wide pen is centred on its path, so the rectangle is pulled in by half a unit to keep
    // the whole stroke inside the widget, where it would otherwise be cut off.
    painter.setPen(QPen(ViewEnvironment::palette(view).seal, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace

// --- PrefToggle ----------------------------------------------------------------------------

const QColor PrefToggle::knobColour = QColor(247, 244, 238);

PrefToggle::PrefToggle(std::function<bool()> isOn, std::function<void(bool)> setOn, bool compact, QWidget* parent)
    : QAbstractButton(parent), m_get(std::move(isOn)), m_set(std::move(setOn)), m_compact(compact)
{
    // The fade starts at the getter's present value, so a switch that is already on first appears
    // on instead of sliding there.
    m_fade = new Fade(this, 0.15, m_get() ? 1 : 0);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The hint depends on m_compact, which the initialiser list has already set. The size never
    // changes after this.
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!isEnabled())
            return;
        // The new value is derived from the getter, not from a stored state. The setter runs
        // before syncFade, which reads the getter again: if the setter refuses the change, the
        // knob stays where it was.
        m_set(!m_get());
        syncFade();
        update();
    });
}

QSize PrefToggle::sizeHint() const
{
    return m_compact ? QSize(32, 19) : QSize(36, 21);
}

QColor PrefToggle::trackColour() const
{
    const Palette& palette = ViewEnvironment::palette(this);
    // A disabled track looks the same on or off; the knob's position alone still tells the state.
    if (!isEnabled())
        return faded(palette.ink, 0.09);
    return mix(faded(palette.ink, 0.14), palette.seal, m_fade->value());
}

double PrefToggle::knobOpacity() const
{
    // Runs from 0.4 when off to 1 when on, so halfway through the fade it is 0.7. Disabled stays
    // at 0.4 whatever the value.
    return isEnabled() ? 0.4 + 0.6 * m_fade->value() : 0.4;
}

double PrefToggle::knobPosition() const
{
    return m_fade->value();
}

void PrefToggle::syncFade()
{
    const double target = m_get() ? 1 : 0;
    // paintEvent calls this on every repaint, so the fade is given a target only when that target
    // really changed. Exact comparison is fine because the targets set here are just 0 and 1.
    if (m_fade->target() != target)
        m_fade->setTarget(target);
}

void PrefToggle::paintEvent(QPaintEvent*)
{
    // A change made elsewhere (a reset, another window) moves the knob too.
    syncFade();
    const bool on = m_get();
    // Refreshed together with the drawing, so the spoken state follows the getter even when the
    // value was changed elsewhere.
    setAccessibleDescription(on ? tr("On") : tr("Off"));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(QPointF(0, 0), QSizeF(sizeHint()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColour());
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double knob = m_compact ? 15 : 17;
    // The knob keeps 2 units clear at both ends. At full size the travel is 36 - 4 - 17 = 15, so x
    // runs from 2 to 17 and the right edge ends at 34; compact travels 32 - 4 - 15 = 13.
    const double x = 2 + (track.width() - 4 - knob) * m_fade->value();
    QColor knobFill = knobColour;
    knobFill.setAlphaF(float(knobOpacity()));
    painter.setBrush(knobFill);
    painter.drawEllipse(QRectF(x, (track.height() - knob) / 2, knob, knob));
    if (hasFocus())
        focusRing(painter, this, track, track.height() / 2);
}

// --- PrefSegmented ---------------------------------------------------------------------------

namespace {

QFont segmentFont()
{
    return Typeface::sans(10.5, QFont::Normal);
}

// Natural side room of a segment, and also the upper limit when a wide row has more to give.
constexpr double segmentInsetX = 11;
// Where the row offers less than the natural width (many options at a large
// type size) the segments give up their side room down to this, never text.
constexpr double narrowestInsetX = 4;
constexpr double segmentInsetY = 5;
constexpr double containerInset = 3;
constexpr double segmentGap = 2;

} // namespace

PrefSegmented::PrefSegmented(QStringList titles, std::function<int()> selected, std::function<void(int)> choose,
                             QWidget* parent)
    : QWidget(parent), m_titles(std::move(titles)), m_selected(std::move(selected)), m_choose(std::move(choose))
{
    setFocusPolicy(Qt::TabFocus);
    // Maximum makes sizeHint the widest the row may get, while a layout may still shrink it
    // towards minimumSizeHint.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// Returns one rectangle per title, left to right, in widget coordinates. Given an inset, the
// result does not depend on the current width, which is what the size hints need. Without one, the
// inset is worked out from the width, so the rectangles are right only for the present layout and
// must not be kept across a resize.
std::vector<QRectF> PrefSegmented::segments(std::optional<double> insetX) const
{
    const QFontMetricsF metrics(segmentFont());
    std::vector<double> texts;
    double textTotal = 0;
    for (const QString& title : m_titles) {
        // Each width is rounded up before summing, so no segment is narrower than its text.
        texts.push_back(std::ceil(metrics.horizontalAdvance(title)));
        textTotal += texts.back();
    }
    const double n = double(texts.size());
    const double fixed = textTotal + segmentGap * std::max(0.0, n - 1) + 2 * containerInset;
    // Text widths 30, 40 and 50 give fixed = 120 + 4 + 6 = 130. At width 190 the room is 60 / 6 =
    // 10 a side. With no titles the division is skipped, as it would be by zero.
    if (!insetX) {
        // The room the laid-out width leaves, shared evenly.
        const double room = n > 0 ? (width() - fixed) / (2 * n) : segmentInsetX;
        // Rounding down to half units keeps the total from exceeding the width. The lower clamp
        // can still exceed it: at width 140 the room of 1.67 becomes 1.5, then 4, and the three
        // segments need 154.
        insetX = std::clamp(std::floor(room * 2) / 2, narrowestInsetX, segmentInsetX);
    }
    std::vector<QRectF> out;
    double x = containerInset;
    const double height = std::ceil(metrics.height()) + 2 * segmentInsetY;
    for (const double text : texts) {
        const double w = text + 2 * *insetX;
        out.emplace_back(x, containerInset, w, height);
        x += w + segmentGap;
    }
    return out;
}

QSize PrefSegmented::extent(double insetX) const
{
    const auto all = segments(insetX);
    const QFontMetricsF metrics(segmentFont());
    const double height = std::ceil(metrics.height()) + 2 * segmentInsetY + 2 * containerInset;
    // The last segment's right edge already includes the left inset and all gaps, so only the
    // closing inset is added. An empty row is just the two insets.
    const double w = all.empty() ? 2 * containerInset : all.back().right() + containerInset;
    return {int(std::ceil(w)), int(std::ceil(height))};
}

QRectF PrefSegmented::container() const
{
    const auto all = segments();
    const double w = all.empty() ? 2 * containerInset : all.back().right() + containerInset;
    // Segments at their narrowest may run past the widget, so the ground is capped at its width to
    // keep the rounded right end visible. The height does not depend on the inset, so any inset
    // would do for extent.
    return {0, 0, std::min(w, double(width())), double(extent(segmentInsetX).height())};
}

QRect PrefSegmented::segmentRect(int index) const
{
    const auto all = segments();
    // An index outside the titles, including -1 for no choice, gives a null rectangle. Otherwise
    // the result is rounded outwards to whole units and may be slightly larger than the painted
    // segment.
    if (index < 0 || std::size_t(index) >= all.size())
        return {};
    return all[std::size_t(index)].toAlignedRect();
}

void PrefSegmented::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

QSize PrefSegmented::sizeHint() const
{
    return extent(segmentInsetX);
}

QSize PrefSegmented::minimumSizeHint() const
{
    return extent(narrowestInsetX);
}

void PrefSegmented::paintEvent(QPaintEvent*)
{
    const Palette& palette = ViewEnvironment::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Applies to everything painted below, the focus ring included.
    painter.setOpacity(m_opacity);
    QPainterPath container;
    container.addRoundedRect(this->container(), 9, 9);
    painter.fillPath(container, faded(palette.ink, 0.055));
    const int chosen = m_selected();
    const auto all = segments();
    painter.setFont(segmentFont());
    for (std::size_t i = 0; i < all.size(); ++i) {
        // A choice of -1 matches no index, so no segment gets a ground and all titles are drawn in
        // the tertiary ink.
        const bool isChosen = int(i) == chosen;
        if (isChosen) {
            QPainterPath ground;
            ground.addRoundedRect(all[i], 6, 6);
            painter.fillPath(ground, faded(palette.ink, 0.1));
        }
        painter.setPen(isChosen ? palette.ink : palette.inkTertiary);
        painter.drawText(all[i], Qt::AlignCenter | Qt::TextSingleLine, m_titles[int(i)]);
    }
    if (hasFocus())
        focusRing(painter, this, this->container(), 9);
}

void PrefSegmented::mousePressEvent(QMouseEvent* event)
{
    // The choice is made on the press, without waiting for the release. Other buttons and a
    // disabled row are ignored.
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    const auto all = segments();
    // A press in the 2-unit gap or in the container's border hits no segment and writes nothing.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].contains(event->position())) {
            m_choose(int(i));
            update();
            return;
        }
}

void PrefSegmented::keyPressEvent(QKeyEvent* event)
{
    const int count = int(m_titles.size());
    // Keys that cannot be used here go to the base class, which leaves them free for a parent to
    // handle.
    if (count == 0 || !isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int current = m_selected();
    int next = current;
    if (event->key() == Qt::Key_Left)
        next = current <= 0 ? 0 : current - 1;
    else if (event->key() == Qt::Key_Right)
        next = current < 0 ? 0 : std::min(count - 1, current + 1);
    else {
        QWidget::keyPressEvent(event);
        return;
    }
    if (next != current)
        m_choose(next);
    update();
}

void PrefSegmented::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void PrefSegmented::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

// --- PrefMenu ------------------------------------------------------------------------------

namespace {

QFont menuFont()
{
    return Typeface::sans(11.5, QFont::Normal);
}

constexpr double chevronPoints = 6.5;
constexpr double chevronGap = 7;

} // namespace

QAction* addMenuChoice(QMenu& menu, const QString& title, bool isCurrent, std::function<void()> choose)
{
    QAction* action = menu.addAction(title);
    action->setCheckable(true);
    action->setChecked(isCurrent);
    // isCurrent is fixed when the item is built, because Qt flips a checkable action's own check
    // before it emits triggered, so that state could no longer tell whether the item was current.
    // The menu owns the action, and the connection ends with it.
    QObject::connect(action, &QAction::triggered, action, [isCurrent, choose = std::move(choose)] {
        if (!isCurrent)
            choose();
    });
    return action;
}

PrefMenu::PrefMenu(QStringList titles, std::function<int()> selected, std::function<void(int)> choose,
                   QWidget* parent)
    : QAbstractButton(parent), m_titles(std::move(titles)), m_selected(std::move(selected)),
      m_choose(std::move(choose))
{
    setFocusPolicy(Qt::TabFocus);
    // Fixed holds the button to its hint, and the hint follows the chosen title, so a changed
    // choice needs updateGeometry as well as a repaint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &PrefMenu::popUp);
}

QString PrefMenu::currentTitle() const
{
    const int index = m_selected();
    // A getter may report -1 or an index beyond the titles; both show a dash instead of reading
    // outside the list.
    if (index < 0 || index >= m_titles.size())
        return QStringLiteral("—");
    return m_titles[index];
}

QSize PrefMenu::sizeHint() const
{
    const QFontMetricsF metrics(menuFont());
    const double chevron = GlyphButton::symbolBox({0, 0}, chevronPoints).width();
    // Title 60.3 wide and chevron 7 wide give 10 + 60.3 + 7 + 7 + 10 = 94.3, rounded up to 95.
    // paintEvent places its parts with the same numbers, so change both together.
    return {int(std::ceil(10 + metrics.horizontalAdvance(currentTitle()) + chevronGap + chevron + 10)),
            int(std::ceil(metrics.height() + 12))};
}

QMenu* PrefMenu::buildMenu(QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    const int current = m_selected();
    // Each item holds its own copies of the writer and the index, so the menu does not reach back
    // into this button when an item is chosen.
    for (int i = 0; i < m_titles.size(); ++i)
        addMenuChoice(*menu, m_titles[i], i == current, [choose = m_choose, i] { choose(i); });
    return menu;
}

void PrefMenu::popUp()
{
    if (!isEnabled())
        return;
    QMenu* menu = buildMenu(this);
    // popup returns at once while the menu stays open, so the menu lives on the heap and deletes
    // itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &QMenu::triggered, this, [this] {
        updateGeometry();
        update();
    });
    menu->popup(mapToGlobal(QPoint(0, height())));
}

void PrefMenu::paintEvent(QPaintEvent*)
{
    const Palette& palette = ViewEnvironment::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ground;
    ground.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(ground, faded(palette.ink, 0.055));
    const bool enabled = isEnabled();
    const QString title = currentTitle();
    const QFontMetricsF metrics(menuFont());
    const double titleWidth = metrics.horizontalAdvance(title);
    painter.setFont(menuFont());
    painter.setPen(enabled ? faded(palette.ink, 0.85) : palette.inkIcon);
    // One unit more than the measured width, so that rounding does not clip the last letter.
    painter.drawText(QRectF(10, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     title);
    const double chevron = GlyphButton::symbolBox({0, 0}, chevronPoints).width();
    SymbolCache::paint(painter, QStringLiteral("chevron.down"),
                       GlyphButton::symbolBox({10 + titleWidth + chevronGap + chevron / 2, height() / 2.0},
                                              chevronPoints),
                       faded(palette.ink, enabled ? 0.45 : 0.2));
    if (hasFocus())
        focusRing(painter, this, QRectF(rect()), 8);
}

void PrefMenu::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}
