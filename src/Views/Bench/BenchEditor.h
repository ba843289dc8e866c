#pragma once

#include "Model/EditorSpace.h"
#include "Model/TvColor.h"
#include "Services/Vision.h"

#include <QAbstractButton>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

class Bench;
class BenchSliderRow;
class QVBoxLayout;
class TextLine;
class WhoLabel;

// The Bench window's editor pane, 124 pt high, or as high as its tallest
// editor needs at the type size in force, whichever editor shows: the colour
// editor of the active column, the well editor of the active well, or a line
// asking for a selection.
class BenchEditor : public QWidget {
    Q_OBJECT
public:
    explicit BenchEditor(Bench& bench, QWidget* parent = nullptr);

    enum class Content { prompt, colour, well, empty };
    [[nodiscard]] Content content() const { return m_content; }
    [[nodiscard]] QWidget* contentView() const { return m_view; }

    static constexpr int paneHeight = 124;

protected:
    bool event(QEvent* event) override;

private:
    void choose();
    void fitHeight();
    // The height a colour editor with four rows takes in the pane.
    [[nodiscard]] int tallestColourEditor();

    Bench& m_bench;
    int m_tallest = 0; // the pane's height at this type size
    QPointer<BenchSliderRow> m_probeRow;
    QPointer<WhoLabel> m_probeCaption;
    Content m_content = Content::empty;
    QUuid m_for;
    QPointer<QWidget> m_view;
};

// One column's colour, one slider per component of the editing space.
// Values the user set are kept while the column shows the very colour they
// made, so a grey keeps its hue.
class BenchColourEditor : public QWidget {
    Q_OBJECT
public:
    BenchColourEditor(Bench& bench, const QUuid& columnID, QWidget* parent = nullptr);

    struct EditBuffer {
        EditorSpace space = EditorSpace::rgb;
        QUuid columnID;
        std::vector<double> parts;
        TvColor produced;
    };

    // What a space offers: menu title, row labels, spoken names, full scales.
    struct SpaceInfo {
        QString title;
        QStringList labels;
        QStringList spoken;
        std::vector<double> maxima;
    };
    [[nodiscard]] static const SpaceInfo& info(EditorSpace space);

    [[nodiscard]] static std::vector<double> derivedComponents(EditorSpace space, const TvColor& color);
    [[nodiscard]] static std::optional<TvColor> build(EditorSpace space, const std::vector<double>& parts,
                                                      double alpha);
    // The 13 colours of a component's gradient, drawn through `vision`.
    [[nodiscard]] static std::vector<TvColor> stops(EditorSpace space, long long index,
                                                    const std::vector<double>& base, double alpha, Vision vision);
    // A slider position snapped to whole shown units.
    [[nodiscard]] static double snapped(double value, double maximum);

    [[nodiscard]] std::vector<double> components(const TvColor& color) const;
    // A row's change: the edit of component `index` to position `value`.
    void edit(long long index, double value);
    void stepSpace(int step);
    void chooseSpace(EditorSpace space);
    [[nodiscard]] const std::optional<EditBuffer>& buffer() const { return m_buffer; }
    [[nodiscard]] const std::vector<BenchSliderRow*>& rows() const { return m_rows; }
    [[nodiscard]] QAbstractButton* spaceMenu() const { return m_spaceMenu; }
    // The space menu's focus ring, laid over the pane around the menu.
    [[nodiscard]] QWidget* spaceRing() const;
    [[nodiscard]] WhoLabel* caption() const { return m_caption; }

private:
    void rebuildRows();
    void refresh();
    void clearWorkspaceEdit();

    Bench& m_bench;
    QUuid m_columnID;
    std::optional<EditBuffer> m_buffer;
    WhoLabel* m_caption;
    QAbstractButton* m_spaceMenu;
    QVBoxLayout* m_rowsBox;
    std::vector<BenchSliderRow*> m_rows;
    EditorSpace m_rowsSpace = EditorSpace::rgb;
};
