#pragma once

#include "Contrast/ContrastBoard.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class ContrastViewState;
#include "Views/Contrast/SpecimenEditor.h"

// The user's own words set in the text colour on the ground, in the board's
// specimen type, both colours as the board's simulated vision sees them. Its
// height follows the size (size × 6 + 56, within 150...420). A double-click,
// or Space or Return while it has the focus, or the board's request, turns
// the words into an editor; an edit that leaves only white space puts the
// default words back.
class SpecimenBox : public QWidget {
    Q_OBJECT
public:
    // `colours` gives the text and the ground as the pair shows them now.
    using Colours = std::function<std::pair<TvColor, TvColor>()>;
    SpecimenBox(ContrastBoard& board, ContrastViewState& state, Colours colours, QWidget* parent = nullptr);

    struct Metrics {
        double height = 0;
        int lineLimit = 1;
        double lineSpacing = 0;
        double headroom = 0;
        friend bool operator==(const Metrics&, const Metrics&) = default;
    };
    [[nodiscard]] static Metrics metrics(double size);
    static constexpr double sideInset = 26;
    static constexpr double verticalInset = 28;

    // The face of the board's family, or none for the system face.
    [[nodiscard]] static std::optional<ContrastBoard::Face> face(const ContrastBoard& board);
    // The font the words are set in.
    [[nodiscard]] static QFont specimenFont(const ContrastBoard& board);
    // The colours as drawn: the text as simulated (alpha kept), the ground
    // clamped, made opaque and simulated.
    [[nodiscard]] static QColor drawnText(const ContrastBoard& board, const TvColor& text);
    [[nodiscard]] static QColor drawnGround(const ContrastBoard& board, const TvColor& ground);

    void beginEditing();
    void endEditing();
    [[nodiscard]] SpecimenEditor* editor() const { return m_editor; }
    // The focus ring, drawn 2 pt outside the box by a sibling over it.
    [[nodiscard]] QWidget* focusRing() const { return m_ring; }
    static constexpr int ringOutset = 2;
    ~SpecimenBox() override;
    // The lines shown while not editing (the last one cut with "…").
    [[nodiscard]] QStringList shownLines() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeEditor();
    [[nodiscard]] QRectF textArea() const;

    ContrastBoard& m_board;
    ContrastViewState& m_state;
    Colours m_colours;
    QPointer<SpecimenEditor> m_editor;
    QPointer<QWidget> m_ring; // a sibling: it goes with the box
};
