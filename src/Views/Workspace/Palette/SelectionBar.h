#pragma once

#include "Model/TvColor.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class AppState;
class BarPill;
class TextLine;

// The footer of the padded tiles while a swatch is selected: its swatch, code
// and name, the Copy As, Bench, Contrast, tear-off and remove controls, then
// its RGB, HSL, OKLCH and CMYK values (in two rows where one is too narrow
// to show those of the palette's widest colour whole, so that the bar is as
// tall whichever swatch it shows). It re-reads the Bench, the Contrast
// board and the name at each change; the value texts are kept for one colour
// in the chosen profiles.
class SelectionBar : public QWidget {
    Q_OBJECT
public:
    explicit SelectionBar(AppState& state, QWidget* parent = nullptr);

    // Shows the swatch at `index` with `colour`.
    void setSwatch(qint64 index, const TvColor& colour);
    [[nodiscard]] qint64 index() const { return m_index; }
    [[nodiscard]] const TvColor& colour() const { return m_colour; }

    struct Values {
        QString rgb;
        QString hsl;
        QString oklch;
        QString cmyk;
        friend bool operator==(const Values&, const Values&) = default;
    };
    // The four value texts of `colour`, computed again only for another colour
    // or after a change of profile.
    const Values& formattedValues(const TvColor& colour);
    [[nodiscard]] int computations() const { return m_computations; }
    // The width one row of readouts takes for the palette's widest colour
    // (opaque white for an empty palette), at the type size shown now.
    [[nodiscard]] int widestReadouts() const;

    // The background's margins and the inset inside it, shared with the empty panel.
    static constexpr QMargins outerMargins{18, 16, 18, 15};
    static constexpr int inset = 13;
    static constexpr double radius = 11;
    // Draws the panel's background in `view` (inside the outer margins).
    static void paintBackground(QWidget* view);

    [[nodiscard]] TextLine* codeLine() const { return m_code; }
    [[nodiscard]] TextLine* nameLine() const { return m_name; }
    [[nodiscard]] TextLine* title(int column) const { return m_titles.at(size_t(column)); }
    [[nodiscard]] TextLine* value(int column) const { return m_values.at(size_t(column)); }
    [[nodiscard]] BarPill* copyAsPill() const { return m_copyAs; }
    [[nodiscard]] BarPill* benchPill() const { return m_bench; }
    [[nodiscard]] BarPill* contrastPill() const { return m_contrast; }
    [[nodiscard]] BarPill* tearOffPill() const { return m_tearOff; }
    [[nodiscard]] BarPill* removePill() const { return m_remove; }

public slots:
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openCopyAs();
    // The texts at the type size chosen now.
    void applyFonts();
    void measureWidest();

    AppState& m_state;
    qint64 m_index = 0;
    TvColor m_colour{1, 1, 1, 1};

    struct Memo {
        TvColor colour;
        quint64 generation = 0;
        Values values;
    };
    std::optional<Memo> m_memo;
    int m_computations = 0;
    struct Widest {
        int width = 0;
        quint64 generation = 0;
        double scale = 0;
        QHash<QString, int> byColour; // one-row widths by exact colour
    } m_widest;

    QWidget* m_swatch = nullptr;
    TextLine* m_code = nullptr;
    TextLine* m_name = nullptr;
    BarPill* m_copyAs = nullptr;
    BarPill* m_bench = nullptr;
    BarPill* m_contrast = nullptr;
    BarPill* m_tearOff = nullptr;
    BarPill* m_remove = nullptr;
    std::array<TextLine*, 4> m_titles{};
    std::array<TextLine*, 4> m_values{};
    QWidget* m_readouts = nullptr;
};
