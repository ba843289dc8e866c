#pragma once

#include "Contrast/ContrastBoard.h"
#include "Views/Kit/Controls/ClosureMenu.h"
#include "Views/Kit/Text/ElidedLine.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class ContrastViewState;
class GradeKey;
class GridButton;
class MatrixRowLabel;

// Every shown colour as text on every other as ground (the first ten held):
// a cell shows "Aa", the figure in the current measure and its grade, reads
// the pair out on hover and opens it on a click. Row labels give a colour a
// role, swap it for one beyond the ten, add it to a palette, remove or copy
// it; colours dropped on a row or a column head take that place on the board.
// Sized by the window's live width; cells and heads are painted here.
class ContrastMatrix : public QWidget {
    Q_OBJECT
public:
    ContrastMatrix(ContrastBoard& board, ContrastViewState& state, QWidget* parent = nullptr);
    ~ContrastMatrix() override;

    // Sizes for n shown colours (0 counts as 1) at an available width.
    struct Geometry {
        int n = 1;
        bool compact = false;
        double labelWidth = 176;
        double cellWidth = 33;
        double rowHeight = 44;    // a row label's height, and a cell's swatch
        double gap = 7.48;        // above every row
        double figureSize = 9;
        double figureScale = 1;   // below 1 where the column is too narrow for the figures
        double nameSize = 11;
        double hexSize = 7.5;
        double headHeight = 0;    // the head row
        double rowSpan = 0;       // one row: the swatch, 4, the figure row
        friend bool operator==(const Geometry&, const Geometry&) = default;
    };
    [[nodiscard]] static Geometry geometry(int count, double width);
    [[nodiscard]] Geometry geometry() const;

    // The cell's help: the pair, its figure and grade in words, and under
    // WCAG the type and the verdict.
    [[nodiscard]] static QString tooltip(const ContrastBoard& board, const ContrastBoard::Entry& text,
                                         const ContrastBoard::Entry& ground);
    [[nodiscard]] static QString headHelp(const ContrastBoard& board, const ContrastBoard::Entry& entry);
    // The row menu of an entry, as built at a click.
    [[nodiscard]] static std::vector<ClosureMenu::Item> rowMenu(ContrastBoard& board,
                                                                const ContrastBoard::Entry& entry);
    // Opens a cell's pair.
    static void open(ContrastBoard& board, QUuid text, QUuid ground);
    // A colour dropped on the row or column of `target`: it joins (or is
    // found) and takes the target's place.
    static void receive(ContrastBoard& board, const TvColor& colour, const QUuid& target);

    // Where a point falls.
    struct Hit {
        enum class Kind { none, cell, head, row } kind = Kind::none;
        int row = -1;
        int column = -1;
    };
    [[nodiscard]] Hit hitAt(const QPointF& point) const;
    [[nodiscard]] QRectF cellRect(int row, int column) const;
    [[nodiscard]] QRectF headRect(int column) const;

    // The measure's name at the head of the controls row; a click switches
    // between WCAG and APCA.
    [[nodiscard]] GridButton* measure() const { return m_measure; }
    [[nodiscard]] GridButton* orientation() const { return m_orientation; }
    [[nodiscard]] GridButton* sort() const { return m_sort; }
    [[nodiscard]] QList<MatrixRowLabel*> rowLabels() const;
    [[nodiscard]] std::optional<QUuid> targetedRow() const { return m_targetedRow; }
    [[nodiscard]] std::optional<QUuid> targetedColumn() const { return m_targetedColumn; }
    void popUpRowMenu(const ContrastBoard::Entry& entry);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refresh();
    void place();
    void target(const Hit& hit);
    void startDrag(const ContrastBoard::Entry& entry);
    [[nodiscard]] double gridTop() const;
    [[nodiscard]] double rowTop(int row) const;

    ContrastBoard& m_board;
    ContrastViewState& m_state;
    GridButton* m_measure;
    GridButton* m_orientation;
    GridButton* m_sort;
    GradeKey* m_key;
    QList<MatrixRowLabel*> m_labels;
    QList<ContrastBoard::Entry> m_entries; // the shown entries as of the last refresh
    QList<QString> m_names;                // their names, looked up once per refresh
    std::optional<QUuid> m_targetedRow;
    std::optional<QUuid> m_targetedColumn;
    std::optional<QPoint> m_pressedAt;
    int m_pressedColumn = -1;
};

// The head of a matrix row: the colour's chip and name (a chevron when
// wide), a click opens the row menu, a drag reorders the board or carries
// the colour out. Updated in place: a drop may arrive while it drags.
class MatrixRowLabel : public QWidget {
    Q_OBJECT
public:
    MatrixRowLabel(ContrastBoard& board, QWidget* parent = nullptr);

    void set(const ContrastBoard::Entry& entry, const QString& name, double width, double height, double nameSize);
    [[nodiscard]] const ContrastBoard::Entry& entry() const { return m_entry; }
    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] bool isWide() const { return m_width >= 130; }
    [[nodiscard]] double hover() const;

    std::function<void(const ContrastBoard::Entry&)> onClick;
    std::function<void(const ContrastBoard::Entry&)> onDrag;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ContrastBoard& m_board;
    ContrastBoard::Entry m_entry;
    QString m_name;
    double m_width = 176;
    double m_height = 44;
    double m_nameSize = 11;
    class Fade* m_hover;
    std::optional<QPoint> m_pressedAt;
    // The name, kept set in its faces between paints.
    ElidedLine m_nameLine;
};
