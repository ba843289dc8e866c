#pragma once

#include <QWidget>

class AppState;
class GlyphButton;

// The footer's two-segment switch between the palette as a list of rows
// ("List") and as tiles ("Tiles"). The segment of AppState::paletteDisplay is
// drawn in full ink on a faint pill, the other in half-strength ink; a click
// sets the display.
class ViewToggle : public QWidget {
    Q_OBJECT
public:
    explicit ViewToggle(AppState& state, QWidget* parent = nullptr);

    [[nodiscard]] GlyphButton* listSegment() const { return m_list; }
    [[nodiscard]] GlyphButton* tilesSegment() const { return m_tiles; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GlyphButton* option(const QString& title, const QString& symbol, int display);
    void refresh();

    AppState& m_state;
    GlyphButton* m_list;
    GlyphButton* m_tiles;
};
