#pragma once

#include <QString>
#include <QWidget>

class AppState;
class ClosureMenu;
class GlyphButton;
class TextLine;
class ViewToggle;
class VisionChip;

// The bottom row of an expanded workspace window: the caption with the
// number of colours (also the handle that drags the swatches out as a palette
// file), the vision chip while a simulation is in force, in the palette
// builder the button that adds an empty swatch, and on the right the
// list/tiles switch (while the workspace offers it) and the export menu.
// Everything without a colour of its own is in the theme's tertiary ink.
class Footer : public QWidget {
    Q_OBJECT
public:
    Footer(AppState& state, ClosureMenu& visionMenu, QWidget* parent = nullptr);

    [[nodiscard]] static QString seedLabel(const AppState& state);
    // The caption's help: the format a drag-out writes.
    [[nodiscard]] static QString dragHelp();

    [[nodiscard]] TextLine* caption() const { return m_caption; }
    [[nodiscard]] VisionChip* visionChip() const { return m_vision; }
    [[nodiscard]] GlyphButton* addButton() const { return m_add; }
    [[nodiscard]] ViewToggle* viewToggle() const { return m_toggle; }
    [[nodiscard]] QWidget* exportMenu() const { return m_export; }

    // In the palette builder the row keeps the switch's height whether or not
    // it shows: the switch comes with scrolling, and scrolling follows the
    // room the footer leaves, so a footer that grew with it would give two
    // heights to one palette.
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    // The caption as long as leaves the vision chip its whole title: the
    // label, else its count of colours, else the count alone.
    void fitCaption();
    [[nodiscard]] QSize keepingToggleRoom(QSize hint) const;

    AppState& m_state;
    TextLine* m_caption;
    VisionChip* m_vision;
    GlyphButton* m_add;
    ViewToggle* m_toggle;
    QWidget* m_export = nullptr;
    bool m_builder = false;
};
