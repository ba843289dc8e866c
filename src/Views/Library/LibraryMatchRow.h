#pragma once

#include <QList>
#include <QWidget>

class GlyphButton;
class LibraryView;
class TextLine;

// Under the search line while the search reads as a colour: "MATCH", the
// three match kinds as a segmented choice stored in the settings, and the
// explanation of the kind in force.
class LibraryMatchRow : public QWidget {
    Q_OBJECT
public:
    explicit LibraryMatchRow(LibraryView& view, QWidget* parent = nullptr);

    [[nodiscard]] const QList<GlyphButton*>& segments() const { return m_segments; }
    [[nodiscard]] TextLine* explanation() const { return m_explanation; }
    void refresh();
    // Only the faces of its texts, at the type size in force (while hidden).
    void refreshFonts();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LibraryView& m_view;
    TextLine* m_caption;
    QWidget* m_group;
    QList<GlyphButton*> m_segments;
    TextLine* m_explanation;
};
