#pragma once

#include "Model/TvColor.h"
#include "Services/PaletteStore.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class AppState;
class GlyphButton;

// The look into one library palette beneath its opened row: up to twelve
// swatch rows (code and name; a click copies the colour, a secondary click
// offers copies and the Bench), a line counting the swatches left out, and a
// footer with "Load", "Duplicate", "Move to Trash" and where it lives. Rebuilt
// from its inputs; swatch names are read afresh from the file or list.
class Peek : public QWidget {
    Q_OBJECT
public:
    using Workspace = std::function<AppState&()>;

    Peek(Workspace workspace, QWidget* parent = nullptr);

    void setEntry(const PaletteStore::Entry& entry, const QList<TvColor>& colors, std::optional<qsizetype> highlight);
    [[nodiscard]] const PaletteStore::Entry& entry() const { return m_entry; }
    [[nodiscard]] const QList<TvColor>& colors() const { return m_colors; }
    [[nodiscard]] std::optional<qsizetype> highlight() const { return m_highlight; }

    static constexpr int shownAtMost = 12;
    static constexpr double rowHeight = 44;
    static constexpr double chipWidth = 232;
    // The swatches that get a row: the first twelve, the last of them
    // replaced by the highlighted one when it lies beyond.
    [[nodiscard]] static QList<qsizetype> shownIndices(qsizetype count, std::optional<qsizetype> highlight);
    [[nodiscard]] static QString codeText(const TvColor& color);
    // The height the peek takes for its inputs.
    [[nodiscard]] int heightFor(qsizetype count) const;
    [[nodiscard]] QSize sizeHint() const override;

    // What rows show, for tests: "code name" per row, and the count line.
    [[nodiscard]] QStringList rowTexts() const;
    [[nodiscard]] QString countLine() const;
    // Where the palette lives, as the footer ends: its file's name; for a
    // colour list, the name of its file in the Colors folder, else "system
    // colour list".
    [[nodiscard]] static QString placeOf(const PaletteStore::Entry& entry);
    [[nodiscard]] const QString& place() const { return m_place; }
    [[nodiscard]] QList<GlyphButton*> footerButtons() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] std::optional<qsizetype> rowAt(const QPoint& point) const;
    [[nodiscard]] QString nameOf(qsizetype index) const;
    [[nodiscard]] double footerTop() const;
    void layoutFooter();

    Workspace m_workspace;
    PaletteStore::Entry m_entry;
    QString m_place;
    QList<TvColor> m_colors;
    QList<std::optional<QString>> m_names;
    std::optional<qsizetype> m_highlight;
    QList<qsizetype> m_shown;
    GlyphButton* m_load;
    GlyphButton* m_duplicate;
    GlyphButton* m_trash;
    std::optional<qsizetype> m_pressedRow;
    QPoint m_pressPoint;
};
