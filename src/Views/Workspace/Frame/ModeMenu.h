#pragma once

#include "Model/HarmonyMode.h"

#include <QWidget>

#include <QFont>

#include <memory>
#include <optional>

class AppState;
class QMenu;

// The harmony-mode picker at the end of a workspace window's title row: the
// current mode's name in spaced capitals and a chevron; a click opens a menu
// of the palette and the eight harmonies, each with its glyph (the current
// one in the seal colour), or with a check mark where its glyph is missing.
// Choosing a mode sets the workspace's mode. Main thread only.
class ModeMenu final : public QWidget {
    Q_OBJECT
public:
    explicit ModeMenu(AppState& state, QWidget* parent = nullptr);

    // "Triadic  ·  3", "Colour Ramp  ·  3–15", "Palette".
    [[nodiscard]] static QString title(HarmonyMode mode);
    // The label's text: the mode's title in capitals, a space and "⌄".
    [[nodiscard]] QString labelText() const;
    // The menu as it opens now.
    [[nodiscard]] std::unique_ptr<QMenu> buildMenu();
    // Sets the mode unless it is already the current one.
    void choose(HarmonyMode mode);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    [[nodiscard]] QString words() const;
    [[nodiscard]] bool faceHasChevron() const;

    AppState& m_state;
    struct Hint {
        HarmonyMode mode;
        QFont words;
        QFont chevron;
        QSize size;
    };
    mutable std::optional<Hint> m_hint;
};
