#pragma once

#include <QWidget>

class GlyphButton;
class LibraryView;
class QLineEdit;
class TextLine;

// The library's search line: the magnifier, the search field (Down Arrow
// leaves it and walks one entry down; Escape empties it, then leaves it), the
// swatch of a searched colour, and the sort key and direction while the field
// is empty, else the count of palettes found. Drops anywhere on it (the field
// included) become the search.
class LibrarySearchRow : public QWidget {
    Q_OBJECT
public:
    explicit LibrarySearchRow(LibraryView& view, QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* field() const { return m_field; }
    [[nodiscard]] GlyphButton* sortKey() const { return m_sortKey; }
    [[nodiscard]] GlyphButton* direction() const { return m_direction; }
    [[nodiscard]] TextLine* count() const { return m_count; }
    [[nodiscard]] QWidget* swatch() const { return m_swatch; }

    // Shows the view's state: placeholder, swatch, sort controls or count.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    LibraryView& m_view;
    QLineEdit* m_field;
    QWidget* m_swatch;
    GlyphButton* m_sortKey;
    GlyphButton* m_direction;
    TextLine* m_count;
};
