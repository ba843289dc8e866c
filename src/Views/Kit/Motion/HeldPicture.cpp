#include "Views/Kit/Motion/HeldPicture.h"

#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QHash>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <utility>

// Stands in for the view's own painting and its children's: Qt draws a widget
// with an effect through the effect alone, and its children paint nothing.
class HeldPictureEffect final : public QGraphicsEffect {
public:
    explicit HeldPictureEffect(HeldPicture* holder) : m_holder(holder) {}
    void setHolder(HeldPicture* holder) { m_holder = holder; }

protected:
    void draw(QPainter* painter) override
    {
        if (!m_holder || !m_holder->draw(*painter))
            drawSource(painter);
    }

private:
    QPointer<HeldPicture> m_holder;
};

namespace {

QHash<const QWidget*, HeldPicture*>& holders()
{
    static QHash<const QWidget*, HeldPicture*> held;
    return held;
}

// What may change the look without a word from the view: its picture is taken again.
// A layout request is not one: a layout changes the look only by moving,
// resizing, showing or hiding parts, each of which is watched, and a view
// settling its layout after its first picture (as a row opens) changes none.
bool changesLook(QEvent::Type type)
{
    switch (type) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::ContentsRectChange:
    case QEvent::LanguageChange:
    case QEvent::LocaleChange:
    case QEvent::ZOrderChange:
    case QEvent::LayoutDirectionChange:
        return true;
    default:
        return false;
    }
}

// What may start a motion of the view's own (a selection, a press, a focus ring that fades in).
bool startsMotion(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Wheel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

} // namespace

HeldPicture::HeldPicture(QObject* parent) : QObject(parent) {}

HeldPicture::~HeldPicture()
{
    // The view may be going too: it keeps its effect, which paints it as it
    // paints itself once its holder is gone.
    if (m_view)
        holders().remove(m_view);
    for (const QPointer<QObject>& watched : std::as_const(m_watched))
        if (watched)
            watched->removeEventFilter(this);
}

bool HeldPicture::hold(QWidget* view)
{
    if (view && view == m_view) {
        m_settling = false;
        return true;
    }
    // A view that settled keeps its effect: it is held again without a new one.
    const bool passing = view && view == m_passing && m_effect;
    if (!passing)
        letGo();
    if (!view || holders().contains(view))
        return false;
    const qreal ratio = view->devicePixelRatioF();
    if (ratio != std::floor(ratio))
        return false;
    if (const QWidget* focus = view->focusWidget(); focus && focus->hasFocus())
        return false;
    m_view = view;
    holders().insert(view, this);
    m_taken = 0;
    m_entered.clear();
    watch(view);
    for (QWidget* child : view->findChildren<QWidget*>())
        watch(child);
    m_settling = false;
    m_picture = QImage();
    if (passing) {
        m_passing = nullptr;
        m_effect->setHolder(this);
        view->update();
        return true;
    }
    m_wasOpaque = view->testAttribute(Qt::WA_OpaquePaintEvent);
    // The view covers what lies under it: nothing there is painted.
    view->setAttribute(Qt::WA_OpaquePaintEvent);
    m_effect = new HeldPictureEffect(this);
    view->setGraphicsEffect(m_effect);
    return true;
}

void HeldPicture::letGo()
{
    QWidget* passing = std::exchange(m_passing, nullptr);
    QWidget* view = m_view ? m_view.data() : passing;
    passOn();
    m_passing = nullptr;
    m_effect = nullptr;
    if (!view)
        return;
    view->setAttribute(Qt::WA_OpaquePaintEvent, m_wasOpaque);
    // Deletes the effect and has the view painted again.
    view->setGraphicsEffect(nullptr);
}

void HeldPicture::settle()
{
    if (m_view)
        m_settling = true;
}

void HeldPicture::passOn()
{
    for (const QPointer<QObject>& watched : std::as_const(m_watched))
        if (watched)
            watched->removeEventFilter(this);
    m_watched.clear();
    m_entered.clear();
    m_picture = QImage();
    m_settling = false;
    QWidget* view = std::exchange(m_view, nullptr);
    if (!view)
        return;
    holders().remove(view);
    if (m_effect)
        m_effect->setHolder(nullptr);
    m_passing = view;
}

void HeldPicture::watch(QObject* object)
{
    object->installEventFilter(this);
    m_watched.append(object);
    if (object->isWidgetType() && static_cast<QWidget*>(object)->testAttribute(Qt::WA_UnderMouse))
        m_entered.insert(object);
}

HeldPicture* HeldPicture::holderOf(const QWidget* widget)
{
    const auto& held = holders();
    if (held.isEmpty())
        return nullptr;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (HeldPicture* holder = held.value(w))
            return holder;
    return nullptr;
}

void HeldPicture::stale(const QWidget* widget)
{
    if (HeldPicture* holder = holderOf(widget))
        holder->dropPicture();
}

void HeldPicture::release(const QWidget* widget)
{
    if (HeldPicture* holder = holderOf(widget))
        holder->letGo();
}

void HeldPicture::dropPicture()
{
    if (m_picture.isNull())
        return;
    m_picture = QImage();
    if (m_view)
        m_view->update();
}

bool HeldPicture::eventFilter(QObject* watched, QEvent* event)
{
    // Taking the picture sends the view what it had pending.
    if (!m_view || m_taking)
        return false;
    const QEvent::Type type = event->type();
    if (startsMotion(type)) {
        letGo();
        return false;
    }
    switch (type) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        // The pointer's tracker tells a widget again and again that it is
        // entered or left: only a real change counts.
        if (!m_entered.contains(watched)) {
            m_entered.insert(watched);
            dropPicture();
        }
        return false;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        if (m_entered.remove(watched))
            dropPicture();
        return false;
    case QEvent::ChildAdded:
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType())
            watch(child);
        break;
    default:
        break;
    }
    if (changesLook(type))
        dropPicture();
    return false;
}

bool HeldPicture::draw(QPainter& painter)
{
    if (!m_view)
        return false;
    const QPaintDevice* device = painter.device();
    const qreal ratio = device ? device->devicePixelRatio() : 1;
    const QSize size(int(std::ceil(m_view->width() * ratio)), int(std::ceil(m_view->height() * ratio)));
    const bool stale = m_picture.isNull() || m_picture.devicePixelRatio() != ratio || m_picture.size() != size ||
                       m_palette != &ViewEnvironment::palette(m_view) ||
                       m_vision != int(ViewEnvironment::vision(m_view));
    // A view settling is not pictured again: it paints itself.
    if (m_settling && stale) {
        passOn();
        return false;
    }
    if (stale)
        take(painter);
    painter.drawImage(QPointF(0, 0), m_picture);
    if (m_settling)
        passOn();
    return true;
}

void HeldPicture::take(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    const qreal ratio = device ? device->devicePixelRatio() : 1;
    // In the format of what it is drawn on: the picture is copied, not blended.
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    if (device && device->devType() == QInternal::Image)
        format = static_cast<const QImage*>(device)->format();
    m_picture = QImage(QSize(int(std::ceil(m_view->width() * ratio)), int(std::ceil(m_view->height() * ratio))),
                       format);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(Qt::transparent);
    // Inside the effect's drawing the view renders as it paints itself.
    m_taking = true;
    m_view->render(&m_picture, QPoint(), QRegion(), QWidget::DrawChildren);
    m_taking = false;
    m_palette = &ViewEnvironment::palette(m_view);
    m_vision = int(ViewEnvironment::vision(m_view));
    ++m_taken;
}
