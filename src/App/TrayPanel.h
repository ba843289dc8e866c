#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

class ContentScroll;
class MenuBarPanel;
class QSystemTrayIcon;

// The tray icon and its panel. Made only where the desktop has a system tray;
// without one the panel is unavailable and nothing else changes. A click on
// the icon shows or hides the panel under the icon, kept on the screen.
class TrayPanel : public QObject {
    Q_OBJECT
public:
    explicit TrayPanel(QObject* parent = nullptr);
    ~TrayPanel() override;

    // Makes the tray icon where a tray exists; none otherwise.
    static TrayPanel* installIfAvailable(QObject* parent);

    // Shows the panel, or hides it when it is shown. A click on the icon
    // that has just closed the panel (the popup closes on any click outside
    // it) leaves it closed.
    void toggle();
    void closePanel();
    [[nodiscard]] QWidget* popup() const { return m_popup; }
    [[nodiscard]] MenuBarPanel* panel() const { return m_panel; }

    // The icon's image: the eyedropper in the desktop's tint while there are
    // no recent colours, else a 15 pt swatch of the newest.
    [[nodiscard]] static QIcon iconImage();

    // Where the panel goes: under `icon` (under `pointer` without one), else
    // above it, in `available`; never over either. Where neither side has
    // room for the whole panel it is cut to the roomier side (and scrolls).
    static QRect placement(QSize panel, const QRect& icon, QPoint pointer, const QRect& available);
    // The popup's frame on `available` for the panel as it is now built.
    [[nodiscard]] QRect frameOn(const QRect& available, const QRect& icon, QPoint pointer) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateIcon();

    QSystemTrayIcon* m_icon = nullptr;
    QPointer<QWidget> m_popup;
    MenuBarPanel* m_panel = nullptr;
    ContentScroll* m_scroll = nullptr;
    QElapsedTimer m_sinceHidden;
    bool m_closing = false;
    bool m_held = false; // kept on screen while a question is open
    // Where the open panel was asked for: a new type size fits it there again.
    QRect m_openedFor;
    QPoint m_openedAt;
};
