#pragma once

#include <QWidget>

class AppState;
class CloseDot;
class CollapseChevron;
class Fade;
class HangToggle;
class QGraphicsOpacityEffect;
class SealMark;
class WindowDragHandle;

// The top band of an expanded workspace window, in place of a title bar:
// the close dot, the fold chevron and the hang toggle on the left, the seal
// mark and the harmony-mode menu on the right, 12 pt apart, inset 20 pt left
// and right and 18 pt from the top. The row's height is its tallest item's.
// Behind it all lies the window's drag handle; a drag of a hung window first
// takes it out of its hang. The seal is fully opaque in the window that
// receives picked colours, and dimmed to 0.32 in the others while two or
// more workspaces are open.
class TitleRow : public QWidget {
    Q_OBJECT
public:
    explicit TitleRow(AppState& state, QWidget* parent = nullptr);

    [[nodiscard]] CloseDot* closeDot() const { return m_close; }
    [[nodiscard]] CollapseChevron* chevron() const { return m_chevron; }
    [[nodiscard]] HangToggle* hangToggle() const { return m_hang; }
    [[nodiscard]] SealMark* seal() const { return m_seal; }
    [[nodiscard]] QWidget* modeMenu() const { return m_modeMenu; }
    [[nodiscard]] WindowDragHandle* dragHandle() const { return m_handle; }

    // Whether this window receives picked colours, and how many workspaces are open.
    [[nodiscard]] bool isCurrent() const;
    [[nodiscard]] static int registeredCount();
    // The seal's opacity as it will settle.
    [[nodiscard]] double sealOpacity() const;

    static constexpr int spacing = 12;
    static constexpr int sideInset = 20;
    static constexpr int topInset = 18;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refreshSeal();
    void place();
    [[nodiscard]] int contentHeight() const;
    [[nodiscard]] int modeMenuWidth() const;

    AppState& m_state;
    WindowDragHandle* m_handle;
    CloseDot* m_close;
    CollapseChevron* m_chevron;
    HangToggle* m_hang;
    SealMark* m_seal;
    Fade* m_sealFade;
    QWidget* m_modeMenu = nullptr;
};
