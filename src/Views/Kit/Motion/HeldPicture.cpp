#include "Views/Kit/Motion/HeldPicture.h"

#include "Views/Kit/Motion/OpacityEffect.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QHash>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

// Stands in for the view's own painting and its children's: Qt draws a widget
// with an effect through the effect alone, and its children paint nothing.
class HeldPictureEffect final : public QGraphicsEffect {
public:
    HeldPictureEffect(HeldPicture* holder, QWidget* view) : m_holder(holder), m_view(view) {}
    void setHolder(HeldPicture* holder) { m_holder = holder; }

protected:
    void draw(QPainter* painter) override
    {
        if (m_holder && m_holder->draw(*painter))
            return;
        if (!NestedEffects::inside(m_view)) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap picture = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
        NestedEffects::drawPicture(*painter, picture, offset, 1);
    }

private:
    QPointer<HeldPicture> m_holder;
    QPointer<QWidget> m_view;
};

namespace {

QHash<const QWidget*, HeldPicture*>& holders()
{
    static QHash<const QWidget*, HeldPicture*> held;
    return held;
}

// The views let go as they settled, each with the holder that keeps its picture.
QHash<const QWidget*, HeldPicture*>& keepers()
{
    static QHash<const QWidget*, HeldPicture*> kept;
    return kept;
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

// Whether every pixel of a premultiplied picture is opaque.
bool everyPixelOpaque(const QImage& picture)
{
    const int width = picture.width();
    const int height = picture.height();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const quint32*>(picture.constScanLine(y));
        quint32 all = 0xFF000000u;
        for (int x = 0; x < width; ++x)
            all &= line[x];
        if ((all & 0xFF000000u) != 0xFF000000u)
            return false;
    }
    return true;
}

// A widget whose look follows the pointer says so as Qt's styles ask: it takes hover events.
bool showsHover(const QObject* object)
{
    return object->isWidgetType() && static_cast<const QWidget*>(object)->testAttribute(Qt::WA_Hover);
}

} // namespace

HeldPicture::HeldPicture(QObject* parent) : QObject(parent) {}

HeldPicture::~HeldPicture()
{
    // The view may be going too: it keeps its effect, which paints it as it
    // paints itself once its holder is gone. A view that went first left
    // its entry behind.
    for (auto* map : {&holders(), &keepers()})
        map->removeIf([this](const auto& entry) { return entry.value() == this; });
    stopWatching();
}

bool HeldPicture::hold(QWidget* view)
{
    // A picture of a view whose part fades would be stale at the next frame:
    // the view paints itself.
    if (view && NestedEffects::inside(view)) {
        letGo();
        return false;
    }
    if (view && view == m_view) {
        m_settling = false;
        return true;
    }
    // A view that settled keeps its effect: it is held again without a new one.
    const bool passing = view && view == m_passing && m_effect;
    // The picture kept of a view that settled, or was put aside and taken back, still shows it.
    QImage kept = view && (view == m_passing || view == m_asideFor) ? m_picture : QImage();
    if (passing) {
        stopWatching();
        keepers().remove(view);
    } else {
        letGo();
    }
    m_asideFor = nullptr;
    ++m_asideToken;
    m_picture = QImage();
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
    watch(view);
    for (QWidget* child : view->findChildren<QWidget*>())
        watch(child);
    m_settling = false;
    m_picture = std::move(kept);
    if (passing) {
        m_passing = nullptr;
        m_effect->setHolder(this);
        view->update();
        return true;
    }
    m_wasOpaque = view->testAttribute(Qt::WA_OpaquePaintEvent);
    // The view covers what lies under it: nothing there is painted.
    view->setAttribute(Qt::WA_OpaquePaintEvent);
    m_effect = new HeldPictureEffect(this, view);
    view->setGraphicsEffect(m_effect);
    return true;
}

void HeldPicture::letGo()
{
    // Nothing held: a view put aside keeps its picture.
    if (!m_view && !m_passing)
        return;
    QWidget* view = m_view ? m_view.data() : m_passing.data();
    stopWatching();
    m_picture = QImage();
    m_asideFor = nullptr;
    m_settling = false;
    if (m_view)
        holders().remove(m_view);
    if (m_passing)
        keepers().remove(m_passing);
    m_view = nullptr;
    m_passing = nullptr;
    m_effect = nullptr;
    if (!view)
        return;
    view->setAttribute(Qt::WA_OpaquePaintEvent, m_wasOpaque);
    // Deletes the effect and has the view painted again.
    view->setGraphicsEffect(nullptr);
}

void HeldPicture::putAside()
{
    QWidget* view = m_view ? m_view.data() : m_passing.data();
    QImage kept = m_picture;
    letGo();
    if (!view || kept.isNull())
        return;
    m_picture = std::move(kept);
    m_asideFor = view;
    // Held again later, it may have changed unseen: it is pictured afresh.
    const quint64 token = ++m_asideToken;
    QMetaObject::invokeMethod(
        this,
        [this, token] {
            if (token != m_asideToken)
                return;
            m_asideFor = nullptr;
            if (!m_view)
                m_picture = QImage();
        },
        Qt::QueuedConnection);
}

void HeldPicture::settle()
{
    if (m_view)
        m_settling = true;
}

void HeldPicture::takeBack(QWidget* view)
{
    if (!view || view != m_asideFor || m_picture.isNull() || m_view || m_passing)
        return;
    // Let go as it was put aside, the view would paint itself and every part
    // whole at the next frame: it is drawn once more from its picture, as one
    // settling is.
    if (hold(view))
        settle();
}

void HeldPicture::passOn()
{
    m_settling = false;
    QWidget* view = std::exchange(m_view, nullptr);
    if (!view) {
        stopWatching();
        m_picture = QImage();
        return;
    }
    holders().remove(view);
    if (m_effect)
        m_effect->setHolder(nullptr);
    m_passing = view;
    keepers().insert(view, this);
}

void HeldPicture::stopWatching()
{
    for (const QPointer<QObject>& watched : std::as_const(m_watched))
        if (watched)
            watched->removeEventFilter(this);
    m_watched.clear();
    m_entered.clear();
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
        if (HeldPicture* holder = held.value(w); holder && holder->m_view == w)
            return holder;
    return nullptr;
}

HeldPicture* HeldPicture::keeperOf(const QWidget* widget)
{
    const auto& kept = keepers();
    if (kept.isEmpty())
        return nullptr;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (HeldPicture* keeper = kept.value(w); keeper && keeper->m_passing == w)
            return keeper;
    return nullptr;
}

void HeldPicture::stale(const QWidget* widget)
{
    if (HeldPicture* holder = holderOf(widget))
        holder->dropPicture();
    else if (HeldPicture* keeper = keeperOf(widget))
        keeper->dropPicture();
}

void HeldPicture::release(const QWidget* widget)
{
    if (HeldPicture* holder = holderOf(widget))
        holder->letGo();
    else if (HeldPicture* keeper = keeperOf(widget)) {
        // A part that fades changes the look at every frame: nothing is kept.
        if (keeper->m_passing && NestedEffects::inside(keeper->m_passing))
            keeper->letGo();
        else
            keeper->dropPicture();
    }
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
    // Taking the picture sends the view what it had pending. A view let go
    // as it settled is watched for what would change the picture kept of it.
    if ((!m_view && !m_passing) || m_taking)
        return false;
    const QEvent::Type type = event->type();
    if (startsMotion(type)) {
        if (m_view)
            letGo();
        else
            dropPicture();
        return false;
    }
    switch (type) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        // The pointer's tracker tells a widget again and again that it is
        // entered or left: only a real change counts, and only on a part
        // that shows the pointer over it (a text the pointer crosses as its
        // row opens under it looks the same).
        if (!m_entered.contains(watched)) {
            m_entered.insert(watched);
            if (showsHover(watched))
                dropPicture();
        }
        return false;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        if (m_entered.remove(watched) && showsHover(watched))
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
    // The view paints itself opaque: its picture, read as one without
    // alpha (the same bytes), is copied at each frame rather than blended.
    if (m_picture.format() == QImage::Format_ARGB32_Premultiplied && everyPixelOpaque(m_picture))
        m_picture.reinterpretAsFormat(QImage::Format_RGB32);
    m_palette = &ViewEnvironment::palette(m_view);
    m_vision = int(ViewEnvironment::vision(m_view));
    ++m_taken;
}
