#pragma once

#include <QWidget>

#include <memory>

class AppState;
class LabelledField;
class QMenu;
class TextLine;

// A captioned pop-up of the workspace window's control row: the caption over
// a borderless label (sans 12.5, the theme's ink, never cut) that opens its
// menu under itself when pressed. Subclasses give the label and the menu.
class CaptionedPopUp : public QWidget {
    Q_OBJECT
public:
    CaptionedPopUp(const QString& caption, const QString& help, QWidget* parent);

    [[nodiscard]] QString shownLabel() const;
    [[nodiscard]] QWidget* button() const { return m_button; }
    // The menu as it would open now (owned by the caller).
    [[nodiscard]] virtual std::unique_ptr<QMenu> buildMenu() = 0;
    void openMenu();

protected:
    void setShownLabel(const QString& text);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_button;
    TextLine* m_label;
};

// FORMAT: the copy format (the application's), chosen from the format list.
class FormatMenu final : public CaptionedPopUp {
    Q_OBJECT
public:
    explicit FormatMenu(AppState& state, QWidget* parent = nullptr);
    [[nodiscard]] std::unique_ptr<QMenu> buildMenu() override;

private:
    void refresh();
    AppState& m_state;
};

// SPACE: the workspace's blend space, "sRGB (classic)" or "OKLab (perceptual)".
class SpaceMenu final : public CaptionedPopUp {
    Q_OBJECT
public:
    explicit SpaceMenu(AppState& state, QWidget* parent = nullptr);
    [[nodiscard]] std::unique_ptr<QMenu> buildMenu() override;

private:
    void refresh();
    AppState& m_state;
};
