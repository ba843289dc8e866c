#pragma once

#include <QWidget>

#include <memory>

class AppState;
class TileGrid;
class TileHover;
class TileReadout;

// A large palette (61 colours on) as a dense grid of square tiles with a
// readout strip under it. Its height follows from the window's width and the
// palette's size.
class PaletteTiles : public QWidget {
    Q_OBJECT
public:
    PaletteTiles(AppState& state, QWidget* parent = nullptr);
    ~PaletteTiles() override;

    [[nodiscard]] TileGrid* grid() const { return m_grid; }
    [[nodiscard]] TileReadout* readout() const { return m_readout; }
    [[nodiscard]] TileHover& hover() const { return *m_hover; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    AppState& m_state;
    std::unique_ptr<TileHover> m_hover;
    TileGrid* m_grid = nullptr;
    TileReadout* m_readout = nullptr;
};
