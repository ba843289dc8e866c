#include "App/TrayPanel.h"

#include "Platform/DesktopHints.h"
#include "Services/Palette.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Windows/ContentScroll.h"
#include "Views/Kit/Swatches/MenuBarIcon.h"
#include "Views/Kit/Images/SymbolImage.h"
#include "Views/Kit/Windows/QuestionGate.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "App/MenuBarPanel.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

// A click on the icon closes the popup first (a press outside it), then
// reaches the icon; within this time it counts as that same click.
constexpr qint64 reopenGuardMs = 300;

// The panel's window: the theme's ground with a hairline edge, also behind
// the scroll bar when the list is cut to the screen.
class PanelPopup final : public QWidget {
public:
    PanelPopup() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Palette& p = ViewEnvironment::palette(this);
        QPainter painter(this);
        painter.fillRect(rect(), p.ground);
        painter.setPen(p.hairline);
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

} // namespace

TrayPanel::TrayPanel(QObject* parent) : QObject(parent)
{
    m_popup = new PanelPopup;
    m_popup->setAttribute(Qt::WA_DeleteOnClose, false);
    m_popup->installEventFilter(this);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new MenuBarPanel;
    m_panel->closePanel = [this] { closePanel(); };
    m_panel->reopenPanel = [this] {
        if (!m_popup || m_popup->isVisible() || m_openedFor.isNull())
            return;
        const int scrolled = m_scroll->verticalScrollBar()->value();
        m_popup->setGeometry(frameOn(m_openedFor, m_icon ? m_icon->geometry() : QRect(), m_openedAt));
        m_popup->show();
        m_scroll->verticalScrollBar()->setValue(scrolled);
    };
    // A popup would close as the question comes up (and hold the pointer
    // the question needs): for as long as it is open, the panel is a plain
    // window that stays where it is, above the others.
    m_panel->holdOpen = [this](bool hold) {
        if (!m_popup || hold == m_held || (hold && !m_popup->isVisible()))
            return;
        m_held = hold;
        const bool shown = m_popup->isVisible();
        const QRect frame = m_popup->geometry();
        const int scrolled = m_scroll->verticalScrollBar()->value();
        m_closing = true;
        m_popup->setWindowFlags(hold ? Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                           Qt::WindowDoesNotAcceptFocus
                                     : Qt::Popup | Qt::FramelessWindowHint);
        if (shown) {
            m_popup->setGeometry(frame);
            m_popup->show();
        }
        m_closing = false;
        m_scroll->verticalScrollBar()->setValue(scrolled);
    };
    m_panel->installEventFilter(this);
    // Held within the screen like every window: what does not fit scrolls.
    m_scroll = new ContentScroll(m_panel, m_popup);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll);
}

TrayPanel::~TrayPanel()
{
    delete m_popup.data();
}

TrayPanel* TrayPanel::installIfAvailable(QObject* parent)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return nullptr;
    auto* tray = new TrayPanel(parent);
    tray->m_icon = new QSystemTrayIcon(tray);
    tray->m_icon->setToolTip(QStringLiteral("Tavelo"));
    connect(tray->m_icon, &QSystemTrayIcon::activated, tray, [tray](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            tray->toggle();
    });
    connect(&Preferences::shared(), &Preferences::recentsChanged, tray, &TrayPanel::updateIcon);
    connect(&DesktopHints::shared(), &DesktopHints::changed, tray, &TrayPanel::updateIcon);
    tray->updateIcon();
    tray->m_icon->show();
    return tray;
}

QIcon TrayPanel::iconImage()
{
    const auto& recents = Preferences::shared().recents();
    if (!recents.isEmpty()) {
        QIcon icon;
        for (const qreal dpr : {1.0, 2.0})
            icon.addPixmap(MenuBarIcon::swatch(recents.front(), 15, dpr));
        return icon;
    }
    // Tray icons are not tinted by the desktop: drawn in the ink of its scheme.
    const ColorScheme scheme = DesktopHints::shared().prefersDark() ? ColorScheme::dark : ColorScheme::light;
    if (const auto eyedropper = SymbolImage::named(u"eyedropper"))
        return eyedropper->asTemplate().icon(Palette::forScheme(scheme).ink);
    return {};
}

void TrayPanel::updateIcon()
{
    if (m_icon)
        m_icon->setIcon(iconImage());
}

QRect TrayPanel::placement(QSize panel, const QRect& icon, QPoint pointer, const QRect& available)
{
    const bool hasIcon = icon.isValid() && !icon.isEmpty();
    // The panel opens beside what was clicked, never over it: the button's
    // release would land on a row.
    const QRect anchor = hasIcon ? icon : QRect(pointer, QSize(1, 1));
    const int left = hasIcon ? icon.x() + (icon.width() - panel.width()) / 2 : pointer.x();
    const int below = std::max(0, available.bottom() - anchor.bottom());
    const int above = std::max(0, anchor.top() - available.top());
    // Under it where the panel fits, else above; else on the roomier side,
    // cut to that room, its list scrolling.
    const bool under = panel.height() <= below || (panel.height() > above && below >= above);
    const int height = std::min(panel.height(), under ? below : above);
    int top = under ? anchor.bottom() + 1 : anchor.top() - height;
    if (!available.intersects(anchor) && !available.isEmpty()) {
        // What was clicked lies off the area: the panel stays whole on it.
        top = std::clamp(top, available.top(), std::max(available.top(), available.bottom() + 1 - height));
    }
    const int x = std::clamp(left, available.left(), std::max(available.left(), available.right() + 1 - panel.width()));
    return {x, top, panel.width(), std::max(height, 1)};
}

bool TrayPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only a close by a click outside the panel guards the icon's click.
    if (watched == m_popup && event->type() == QEvent::Hide && !m_closing)
        m_sinceHidden.start();
    // The panel fits its rows where it was opened whenever they change
    // (a new type size, a new recent colour), once their layout has settled.
    if (watched == m_panel && event->type() == QEvent::LayoutRequest && m_popup && m_popup->isVisible())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_popup && m_popup->isVisible())
                    m_popup->setGeometry(frameOn(m_openedFor, m_icon ? m_icon->geometry() : QRect(), m_openedAt));
            },
            Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void TrayPanel::toggle()
{
    if (!m_popup)
        return;
    if (m_popup->isVisible()) {
        closePanel();
        return;
    }
    if (m_sinceHidden.isValid() && m_sinceHidden.elapsed() < reopenGuardMs)
        return;
    // Under a question the panel would open blocked, its rows dead.
    if (QuestionGate::isUp())
        return;
    m_panel->rebuild();
    const QRect icon = m_icon ? m_icon->geometry() : QRect();
    const QPoint pointer = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(icon.isValid() && !icon.isEmpty() ? icon.center() : pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    m_openedFor = screen ? screen->availableGeometry() : QRect();
    m_openedAt = pointer;
    m_popup->setGeometry(frameOn(m_openedFor, icon, pointer));
    m_popup->show();
    m_scroll->verticalScrollBar()->setValue(0);
}

QRect TrayPanel::frameOn(const QRect& available, const QRect& icon, QPoint pointer) const
{
    const QSize whole = m_scroll->sizeHint();
    if (available.isEmpty())
        return {pointer, whole};
    QRect frame = placement(whole, icon, pointer, available);
    // A cut panel keeps the rows' width, and the scroll bar stands beside them.
    if (frame.height() < whole.height())
        frame = placement(whole + QSize(m_scroll->verticalScrollBar()->sizeHint().width(), 0), icon, pointer,
                          available);
    return frame;
}

void TrayPanel::closePanel()
{
    if (!m_popup)
        return;
    m_closing = true;
    m_popup->hide();
    m_closing = false;
    // Closed while kept open for a question: it opens as the panel next time.
    if (m_held && m_panel->holdOpen)
        m_panel->holdOpen(false);
}
