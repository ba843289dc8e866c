#pragma once

#include <QWidget>

class AppState;
class TileHover;

// The strip under the dense grid: the hovered colour's swatch, code and name,
// or how many colours the palette holds. It follows the pointer only.
class TileReadout : public QWidget {
    Q_OBJECT
public:
    TileReadout(AppState& state, TileHover& hover, QWidget* parent = nullptr);

    static constexpr int stripHeight = 44;

    // What the strip says now: the code and the name, or the count alone.
    [[nodiscard]] QString codeText() const;
    [[nodiscard]] QString nameText() const;
    [[nodiscard]] QString countText() const;
    [[nodiscard]] bool showsColour() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] std::optional<qint64> hovered() const;

    AppState& m_state;
    TileHover& m_hover;
};
