#pragma once

#include "Services/PaletteStore.h"
#include "Services/Typeset.h"
#include "Views/Library/LibraryDerivation.h"

#include <QWidget>

#include <functional>
#include <optional>

class AppState;
class GlyphButton;

// Under the grid, the opened palette: its name, its size and kind, how it
// matched a colour search, a "Load" button, and its colours as a ribbon whose
// bands (up to 25 swatches) copy their colour on a click.
class LibraryTilePane : public QWidget {
    Q_OBJECT
public:
    using Workspace = std::function<AppState&()>;
    explicit LibraryTilePane(Workspace workspace, QWidget* parent = nullptr);

    void setEntry(const PaletteStore::Entry& entry, std::optional<LibraryDerivation::Highlight> highlight,
                  LibraryDerivation::ColourMatch match);
    [[nodiscard]] const PaletteStore::Entry& entry() const { return m_entry; }

    // "COLOUR LIST" for a list, else the file's extension in upper case.
    [[nodiscard]] static QString kindText(const PaletteStore::Entry& entry);
    // "1 COLOUR · ASE", "12 COLOURS · COLOUR LIST".
    [[nodiscard]] QString sizeText() const;
    [[nodiscard]] std::optional<QString> matchLine() const;
    [[nodiscard]] GlyphButton* loadButton() const { return m_load; }
    [[nodiscard]] QRectF ribbonRect() const;

    // One text of the header row as drawn: cut to its room, in its box.
    struct HeaderText {
        QString shown;
        QRectF box;
        QFont font;
        QColor colour;
        Typeset set;
    };
    // The name, then the size and kind, then the match line, left of the
    // Load button. A long name is cut first, so the others stay in view.
    [[nodiscard]] QList<HeaderText> headerTexts() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void fitToTypeSize();
    bool m_fitted = false;
    Workspace m_workspace;
    PaletteStore::Entry m_entry;
    QList<TvColor> m_colors;
    std::optional<PaletteFile::Swatches> m_swatches;
    std::optional<LibraryDerivation::Highlight> m_highlight;
    LibraryDerivation::ColourMatch m_match = LibraryDerivation::ColourMatch::close;
    GlyphButton* m_load;
    std::optional<qsizetype> m_pressedBand;
    QPoint m_pressPoint;

    [[nodiscard]] std::optional<qsizetype> bandAt(const QPointF& point) const;
};
