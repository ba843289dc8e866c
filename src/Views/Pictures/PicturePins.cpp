/*
 * Draws a workspace's picture with its pins and turns mouse and key input into AppState's movePin,
 * addPin and removePin. The view keeps no pin positions of its own: it reads them from the image
 * source as fractions of the picture and converts both ways through pictureArea(). A press decides
 * what the gesture is, and moves and the release carry it out, with m_pressedPin, m_pressedPicture
 * and m_removing holding the decision in between. When the state reports a changed source, the
 * view drops a selection that no longer fits and repaints.
 */
#include "Views/Pictures/PicturePins.h"

#include "Services/Typeface.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Swatches/SwatchPaint.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Windows/WindowNumber.h"
#include "Workspace/AppState.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr double restingDiameter = 17;
constexpr double liftedDiameter = 21;
constexpr double grip = 6; // beyond the disc on every side
const QColor ringColour = QColor::fromRgbF(247 / 255.0f, 244 / 255.0f, 238 / 255.0f, 0.9f);

QSizeF pixelSize(const AppState& state)
{
    const auto& source = state.imageSource();
    if (!source)
        return {};
    return QSizeF(source->image.size());
}

// The picture's identity: the same while its pins change, new for another picture.
qint64 pictureKey(const AppState& state)
{
    const auto& source = state.imageSource();
    return source ? source->image.cacheKey() : 0;
}

} // namespace

PicturePins::PicturePins(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // A click selects a pin for Delete; Tab does not stop here.
    setFocusPolicy(Qt::ClickFocus);
    m_lift = new Fade(this, 0.12, 0);
    connect(m_lift, &Fade::valueChanged, this, [this] {
        // The lifted pin is forgotten only when the fade has come to rest at 0, so it is still
        // drawn shrinking after its drag has ended.
        if (m_lift->value() == 0 && m_lift->target() == 0)
            m_lifted.reset();
        update();
    });
    m_picture = pictureKey(state);
    connect(&state, &AppState::imageSourceChanged, this, [this] {
        // Another picture starts with no pin selected: the index would name a
        // pin the user never chose. Fewer pins may leave it naming none.
        const auto& source = m_state.imageSource();
        const qint64 picture = pictureKey(m_state);
        if (picture != m_picture || (m_selected && (!source || *m_selected >= qint64(source->found.size()))))
            setSelected(std::nullopt);
        m_picture = picture;
        update();
    });
}

// A 400 × 200 picture has the aspect 2: in a space of 300 × 300 it becomes 300 × 150 at (0, 75),
// while in 300 × 100 the height limits it to 200 × 100 at (50, 0). The lower bounds on height and
// aspect keep both divisions away from zero.
QRectF PicturePins::fitted(QSizeF pixels, QSizeF space)
{
    const double aspect = pixels.width() / std::max(pixels.height(), 1.0);
    const double w = space.width();
    double areaW = w;
    double areaH = aspect <= 0.01 ? w / 0.01 : w / aspect;
    if (space.height() < areaH) {
        areaW = aspect * space.height();
        areaH = space.height();
    }
    return {(space.width() - areaW) / 2, (space.height() - areaH) / 2, areaW, areaH};
}

// While no maximum height has been set, the present height stands in for it.
QSize PicturePins::sizeHint() const
{
    return {width(), maximumHeight() < QWIDGETSIZE_MAX ? maximumHeight() : height()};
}

QRectF PicturePins::pictureArea() const
{
    const QSizeF space(std::max(0.0, width() - 2.0 * reach), std::max(0.0, height() - 2.0 * reach));
    return fitted(pixelSize(m_state), space).translated(reach, reach);
}

// The caller makes sure that there is a picture and that the index is in range. A point of (0.25,
// 0.5) in an area of 200 × 100 lies 50 right of and 50 below the area's corner, so pins keep their
// place on the picture when the view is resized.
QPointF PicturePins::pinCentre(qint64 index) const
{
    const QRectF area = pictureArea();
    const QPointF p = m_state.imageSource()->found[size_t(index)].point;
    return {area.left() + p.x() * area.width(), area.top() + p.y() * area.height()};
}

std::optional<qint64> PicturePins::pinAt(QPointF point) const
{
    const auto& source = m_state.imageSource();
    if (!source)
        return std::nullopt;
    // Later pins lie over earlier ones.
    for (auto i = qint64(source->found.size()) - 1; i >= 0; --i) {
        // The grip widens the target beyond the disc: a resting pin is hit within (17 + 12) / 2 =
        // 14.5 of its centre, the dragged one within 16.5.
        const double d = (m_dragging == i ? liftedDiameter : restingDiameter) + 2 * grip;
        const QPointF c = pinCentre(i);
        if (std::hypot(point.x() - c.x(), point.y() - c.y()) <= d / 2)
            return i;
    }
    return std::nullopt;
}

QString PicturePins::pinHelp(qint64 number, bool own)
{
    const QString text =
        own ? tr("Colour %1, yours and kept when the picture is read again — drag to move it, right-click to remove")
            : tr("Colour %1 — drag to take it from somewhere else, right-click to remove");
    return text.arg(number);
}

// The inverse of pinCentre(). The result is not held to 0..1: a drag past the left edge gives a
// negative x. An area without extent gives (0, 0) instead of dividing by zero.
QPointF PicturePins::toPicture(QPointF point) const
{
    const QRectF area = pictureArea();
    if (area.width() <= 0 || area.height() <= 0)
        return {};
    return {(point.x() - area.left()) / area.width(), (point.y() - area.top()) / area.height()};
}

// Runs on every move of a drag, so an unchanged index returns early and the lift does not start
// over. At the end of a drag m_lifted stays set, which lets paintEvent() go on drawing that pin as
// it settles.
void PicturePins::setDragging(std::optional<qint64> index)
{
    if (index == m_dragging)
        return;
    m_dragging = index;
    if (index) {
        m_lifted = index;
        m_lift->jump(0);
        m_lift->setTarget(1);
    } else {
        m_lift->setTarget(0);
    }
    emit draggingChanged();
    update();
}

void PicturePins::setSelected(std::optional<qint64> index)
{
    if (index == m_selected)
        return;
    m_selected = index;
    update();
}

void PicturePins::removePin(qint64 index)
{
    const auto& source = m_state.imageSource();
    if (!source || index < 0 || index >= qint64(source->found.size()))
        return;
    // Cleared before the pin goes, since its index could afterwards name another pin or none.
    setSelected(std::nullopt);
    m_state.removePin(index);
}

void PicturePins::paintEvent(QPaintEvent*)
{
    const auto& source = m_state.imageSource();
    if (!source)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = pictureArea();
    painter.drawImage(area, source->preview.isNull() ? source->image : source->preview);
    for (qint64 i = 0; i < qint64(source->found.size()); ++i)
        paintPin(painter, i, m_lifted == i ? m_lift->value() : 0.0);
    // The pin Delete would remove, while the keys come here.
    if (m_selected && hasFocus() && *m_selected < qint64(source->found.size())) {
        // The ring's radius is 8.5 + 4 = 12.5, and its pen of 2 covers 11.5 to 13.5. That is clear
        // of the resting disc but lies over the outer ring of an own pin at rest, which covers
        // 11.5 to 12.5.
        const double r = restingDiameter / 2 + 4;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ViewEnvironment::palette(this).seal, 2));
        painter.drawEllipse(pinCentre(*m_selected), r, r);
    }
}

void PicturePins::paintPin(QPainter& painter, qint64 index, double lift) const
{
    const auto& entry = m_state.imageSource()->found[size_t(index)];
    const double d = restingDiameter + (liftedDiameter - restingDiameter) * lift;
    const QPointF c = pinCentre(index);
    const double r = d / 2;
    // A soft shadow 2 pt down.
    QRadialGradient shadow(c + QPointF(0, 2), r + 3);
    // The shadow keeps its full strength out to 80 % of the disc's radius and is gone 3 beyond the
    // disc's edge. For a resting pin, with r = 8.5, it fades between 6.8 and 11.5 from the
    // shadow's centre.
    shadow.setColorAt(r / (r + 3) * 0.8, QColor(0, 0, 0, 128));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(c + QPointF(0, 2), r + 3, r + 3);
    // The disc shows the colour as it is, like the picture under it.
    painter.setBrush(SwatchPaint::qcolor(entry.color));
    painter.drawEllipse(c, r, r);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ringColour, 2));
    // The pen is 2 wide, so a radius of r - 1 puts the ring's outer edge exactly on the disc's.
    painter.drawEllipse(c, r - 1, r - 1);
    if (entry.isOwn) {
        painter.setPen(QPen(ringColour, 1));
        painter.drawEllipse(c, r + 4 - 0.5, r + 4 - 0.5);
    }
    // The number shows only on a lifted pin and fades with the lift. It counts from 1, the index
    // from 0.
    if (lift > 0) {
        QColor ink = SwatchPaint::qcolor(entry.color.readableForeground());
        ink.setAlphaF(float(lift));
        painter.setPen(ink);
        painter.setFont(Typeface::mono(8.5, QFont::Normal));
        painter.drawText(QRectF(c.x() - r, c.y() - r, d, d), Qt::AlignCenter, QString::number(index + 1));
    }
}

// The gesture's fields are cleared for any button, so a second button pressed during a click calls
// it off: the left button's release then neither adds nor removes a pin.
void PicturePins::mousePressEvent(QMouseEvent* event)
{
    m_pressedPin.reset();
    m_pressedPicture = false;
    m_removing = false;
    if (event->button() != Qt::LeftButton || !m_state.imageSource())
        return;
    m_pressPoint = event->globalPosition();
    if (const auto pin = pinAt(event->position())) {
        m_pressedPin = pin;
        setSelected(pin);
        if (event->modifiers() & Qt::AltModifier) {
            m_removing = true; // Alt-click removes; it does not move the pin first
            return;
        }
        // With Shift held the press selects the pin but leaves it where it is.
        if (!(event->modifiers() & Qt::ShiftModifier)) {
            // A press already takes the colour under it.
            setDragging(pin);
            // The pin's centre goes to the pointer itself; no offset is kept from the spot where
            // the disc was gripped.
            m_state.movePin(*pin, toPicture(event->position()));
        }
        return;
    }
    m_pressedPicture = pictureArea().contains(event->position());
}

void PicturePins::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // A drag on the picture is no click. The travel is the pointer's own: a
    // pan carries this view along with the pointer, so in the view's
    // coordinates a Shift-drag hardly moves.
    if (m_pressedPicture &&
        (event->globalPosition() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance())
        m_pressedPicture = false;
    // Shift is read anew at each move: pressing it during a drag halts the pin, and letting it go
    // takes the drag up again, since m_pressedPin is still set.
    if (!m_pressedPin || m_removing || (event->modifiers() & Qt::ShiftModifier))
        return;
    setDragging(m_pressedPin);
    m_state.movePin(*m_pressedPin, toPicture(event->position()));
}

void PicturePins::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The gesture is copied and its fields reset before anything acts on it, so a change signal
    // coming back from the state finds no press in progress.
    const auto pin = m_pressedPin;
    const bool removing = m_removing;
    const bool picture = m_pressedPicture;
    m_pressedPin.reset();
    m_pressedPicture = false;
    m_removing = false;
    setDragging(std::nullopt);
    // The release must fall on the pin that was pressed; sliding off it before letting go cancels
    // the removal.
    if (removing && pin && pinAt(event->position()) == pin) {
        removePin(*pin);
        return;
    }
    if (picture && pictureArea().contains(event->position()))
        m_state.addPin(toPicture(event->position()), WindowNumber::of(this));
}

void PicturePins::contextMenuEvent(QContextMenuEvent* event)
{
    // A right-click on a pin takes it away, as Alt-click does where the
    // window manager lets that through; there is nothing else to choose.
    const auto pin = event->reason() == QContextMenuEvent::Mouse ? pinAt(event->pos()) : std::nullopt;
    // A menu asked for from the keyboard counts as no pin too. Ignoring the event lets the parent
    // widget have it.
    if (!pin) {
        event->ignore();
        return;
    }
    event->accept();
    removePin(*pin);
}

void PicturePins::keyPressEvent(QKeyEvent* event)
{
    const bool removes = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (removes && m_selected && event->modifiers() == Qt::NoModifier) {
        removePin(*m_selected);
        return;
    }
    QWidget::keyPressEvent(event);
}

// The ring around the selected pin depends on the focus, so gaining or losing it needs a repaint.
void PicturePins::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void PicturePins::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool PicturePins::event(QEvent* event)
{
    // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary press instead of
    // running a shortcut. The condition has to match the one in keyPressEvent(), or a key would be
    // claimed here and then not used there.
    if (event->type() == QEvent::ShortcutOverride) {
        // Delete on a selected pin is the pin's, not the menus' removal of a swatch.
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && m_selected &&
            key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto pin = pinAt(help->pos());
        if (!pin) {
            // The pointer may have moved here from a pin whose help is still showing.
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const bool own = m_state.imageSource()->found[size_t(*pin)].isOwn;
        QToolTip::showText(help->globalPos(), pinHelp(*pin + 1, own), this);
        return true;
    }
    return QWidget::event(event);
}
