#include "App/TrayPanel.h"

#include "Platform/DesktopHints.h"
#include "Services/Palette.h"
#include "Settings/Preferences.h"
#include "Views/Kit/MenuBarIcon.h"
#include "Views/Kit/SymbolImage.h"
#include "App/MenuBarPanel.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

// A click on the icon closes the popup first (a press outside it), then
// reaches the icon; within this time it counts as that same click.
constexpr qint64 reopenGuardMs = 300;

} // namespace

TrayPanel::TrayPanel(QObject* parent) : QObject(parent)
{
    m_popup = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    m_popup->setAttribute(Qt::WA_DeleteOnClose, false);
    m_popup->installEventFilter(this);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_panel = new MenuBarPanel(m_popup);
    m_panel->closePanel = [this] { closePanel(); };
    layout->addWidget(m_panel);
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
    QPoint topLeft = hasIcon ? QPoint(icon.x() + (icon.width() - panel.width()) / 2, icon.bottom() + 1) : pointer;
    // An icon at the bottom of the screen opens the panel above it.
    if (hasIcon && topLeft.y() + panel.height() > available.bottom() + 1)
        topLeft.setY(icon.top() - panel.height());
    topLeft.setX(std::clamp(topLeft.x(), available.left(),
                            std::max(available.left(), available.right() + 1 - panel.width())));
    topLeft.setY(std::clamp(topLeft.y(), available.top(),
                            std::max(available.top(), available.bottom() + 1 - panel.height())));
    return {topLeft, panel};
}

bool TrayPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only a close by a click outside the panel guards the icon's click.
    if (watched == m_popup && event->type() == QEvent::Hide && !m_closing)
        m_sinceHidden.start();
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
    m_panel->rebuild();
    m_popup->adjustSize();
    const QRect icon = m_icon ? m_icon->geometry() : QRect();
    const QPoint pointer = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(icon.isValid() && !icon.isEmpty() ? icon.center() : pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), m_popup->size());
    m_popup->setGeometry(placement(m_popup->size(), icon, pointer, available));
    m_popup->show();
}

void TrayPanel::closePanel()
{
    if (!m_popup)
        return;
    m_closing = true;
    m_popup->hide();
    m_closing = false;
}
