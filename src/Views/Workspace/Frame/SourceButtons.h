#pragma once

#include <QString>
#include <QWidget>

class AppState;
class GlyphButton;

// The group of icon buttons through which colours enter a workspace, on one
// tinted pill: pick from the screen, type or paste values, and (when
// `showsPicture`) take colours from a picture, shown on while a picture is the
// palette's source. Each button is 26 × 22 pt; its help text is its tooltip
// and accessibility label.
class SourceButtons : public QWidget {
    Q_OBJECT
public:
    SourceButtons(AppState& state, bool showsPicture, QWidget* parent = nullptr);

    // The screen-pick button's help text, as the window's root view makes it.
    void setDropperHelp(const QString& help);

    [[nodiscard]] GlyphButton* dropperButton() const { return m_dropper; }
    [[nodiscard]] GlyphButton* pasteButton() const { return m_paste; }
    // Nothing when the group has no picture button.
    [[nodiscard]] GlyphButton* pictureButton() const { return m_picture; }

    // The actions of the three buttons.
    void pick();
    void paste();
    void togglePicture();

    // One button of the group: a symbol (or, with an empty name, the text "#"),
    // a help text and whether it is on.
    static GlyphButton* button(const QString& symbol, const QString& help, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AppState& m_state;
    GlyphButton* m_dropper;
    GlyphButton* m_paste;
    GlyphButton* m_picture = nullptr;
};
