#pragma once

#include "Model/TvColor.h"

#include <QList>
#include <QString>
#include <QWidget>

class TextLine;
class QLabel;

// The six labelled readings of a colour (HEX, RGB, HSL, LAB, OKLCH, CMYK) in
// the profiles the settings chose. The same labels in the same order for every
// colour, so views may key rows by label.
namespace ValuesTable {

struct Row {
    QString label;
    QString value;
    friend bool operator==(const Row&, const Row&) = default;
};

// The value a reading shows when the colour cannot be converted.
inline const QString unavailable = QStringLiteral("\u2014");

// `showsAlpha`: a translucent colour's RGB reading carries its opacity (RGBA).
[[nodiscard]] QList<Row> rows(const TvColor& color, bool showsAlpha);

} // namespace ValuesTable

// The rows of one colour as a list of label and value, the values selectable.
// Redraws when a colour profile or the Lab white point changes.
class ValuesTableRows : public QWidget {
    Q_OBJECT
public:
    explicit ValuesTableRows(const TvColor& color, bool showsAlpha, QWidget* parent = nullptr);

    void setColor(const TvColor& color);
    void setShowsAlpha(bool showsAlpha);
    [[nodiscard]] const TvColor& color() const { return m_color; }
    // The values as shown, in row order.
    [[nodiscard]] QStringList shownValues() const;

    static constexpr double rowSpacing = 7;
    static constexpr double labelGap = 8;
    static constexpr double smallestScale = 0.8;

private:
    void refresh();

    TvColor m_color;
    bool m_showsAlpha;
    QList<TextLine*> m_labels;
    QList<QLabel*> m_values;
};
