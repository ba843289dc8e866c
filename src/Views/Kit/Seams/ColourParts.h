#pragma once

#include <QStringList>

#include "Model/TvColor.h"
#include "Services/Palette.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QPainterPath;
class QWidget;

// What the Bench window and the colour cards place that other components
// supply: the colour controls. Each component sets its
// members when it lands; tests replace them. A missing view leaves its place
// empty, so nothing pretends to work. Main thread only.
struct ColourParts {
    static ColourParts& shared();
    // The members still empty; the application fills them all at start.
    [[nodiscard]] QStringList missing() const;
    // Puts every member back to its default (all empty).
    static void resetToDefaults();

    // --- Colour controls
    // A horizontal slider over a gradient of `stops`; `update` sets its
    // position (0...1), gradient and spoken value.
    struct Slider {
        QWidget* widget = nullptr;
        std::function<void(double value, const QList<QColor>& stops, const QString& spokenValue)> update;
    };
    // `unit` is one arrow-key step; `onChange` gets each new position.
    std::function<Slider(const QString& label, double unit, std::function<void(double)> onChange,
                         QWidget* parent)>
        gradientSlider;
    // A one-line value field: typed text passes `sanitise`, ended editing
    // hands the text to `onCommit`, Escape cancels.
    struct Field {
        QWidget* widget = nullptr;
        std::function<void(const QString& text)> setText;
    };
    std::function<Field(const QString& label, std::function<QString(const QString&)> sanitise,
                        std::function<void(const QString&)> onCommit, QWidget* parent)>
        valueField;
    // A colour's value rows (HEX, RGB or RGBA, HSL, LAB, OKLCH, CMYK).
    struct Rows {
        QWidget* widget = nullptr;
        std::function<void(const TvColor&)> setColour;
    };
    std::function<Rows(bool showsAlpha, QWidget* parent)> valuesRows;
    // The label and value texts of those rows, in table order.
    std::function<std::vector<std::pair<QString, QString>>(const TvColor&, bool showsAlpha)> valuesTableRows;
    // Fills a rectangle with the swatch backdrop of a translucent colour.
    std::function<void(QPainter&, const QPainterPath&, double squareSize)> checkerboard;
    // Strokes the edge of a swatch shape as strong as the colour is near the ground.
    std::function<void(QPainter&, const QPainterPath&, const TvColor&, const Palette&)> groundEdge;
};
