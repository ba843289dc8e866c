#pragma once

#include "Model/EditorComponent.h"
#include "Model/TvColor.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AppState;
class ColorWheel;
class GlyphButton;
class GradientSlider;
class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
class SpectrumField;
class TextLine;
class ValueField;

// The inline colour editor under one band or swatch: a hex field with the
// eyedropper, one gradient slider and value field per component of the chosen
// editor space, an opacity row, and the spectrum field or colour wheel. It
// never changes its colour itself: every edit goes to AppState::applyEdit with
// the band, and the host sets the colour the workspace then holds. The values
// last set through an editor (AppState's editor buffer) are shown while they
// still produce exactly the band's colour in the same space.
class BandEditor : public QWidget {
    Q_OBJECT
public:
    BandEditor(AppState& state, qint64 band, const TvColor& color, QWidget* parent = nullptr);

    // The band's colour as the workspace shows it. A seed's editor edits the
    // seed itself, which the band only approximates (a harmony makes the band
    // again from the seed, and the last bits may change on the way).
    void setColor(const TvColor& color);
    [[nodiscard]] const TvColor& color() const { return m_color; }
    [[nodiscard]] qint64 band() const { return m_band; }

    // The full scale a component is shown, typed and stepped on.
    static double fullScale(EditorSpace space, int index);
    static QString sanitiseHex(const QString& text);
    static QString sanitiseNumber(const QString& text, int keep);
    // Digits typed in the chosen RGB profile, as a colour (sRGB components).
    static std::optional<TvColor> colourFromHex(const QString& text);

    [[nodiscard]] std::vector<double> components() const;
    [[nodiscard]] std::vector<double> derivedComponents() const;
    [[nodiscard]] std::vector<EditorComponent> editorComponents() const;
    [[nodiscard]] std::optional<TvColor> build(const std::vector<double>& parts) const;
    [[nodiscard]] QList<QColor> stops(int index) const;
    // The same from component values already read.
    [[nodiscard]] QList<QColor> stops(int index, std::vector<double> parts) const;
    [[nodiscard]] double spectrumHue() const;
    // The chosen space is CMYK and the colour cannot be converted into it.
    [[nodiscard]] bool cmykUnavailable() const;
    void apply(int component, double raw);
    void applySpectrum(double hue, double saturation, double brightness);

    // The parts, for hosts and tests.
    [[nodiscard]] ValueField* hexField() const { return m_hexField; }
    [[nodiscard]] QList<GradientSlider*> componentSliders() const;
    [[nodiscard]] QList<ValueField*> componentFields() const;
    [[nodiscard]] GradientSlider* opacitySlider() const { return m_opacitySlider; }
    [[nodiscard]] ValueField* opacityField() const { return m_opacityField; }
    [[nodiscard]] QWidget* picker() const;
    [[nodiscard]] GlyphButton* eyedropper() const { return m_eyedropper; }
    [[nodiscard]] QWidget* leftColumn() const { return m_left; }
    // The keyboard stops in the order Tab visits them, as they read on the
    // screen: the left column top to bottom, then the picker's two parts.
    [[nodiscard]] QList<QWidget*> tabStops() const;

    static constexpr double pickerSide = 190;

private:
    struct Row {
        QWidget* row = nullptr;
        GradientSlider* slider = nullptr;
        ValueField* field = nullptr;
    };

    [[nodiscard]] EditorSpace space() const;
    [[nodiscard]] TvColor edited(const TvColor& shown) const;
    void followColour();
    void makeHexField();
    void makeRows();
    void makePicker();
    void orderTabs();
    void refresh();
    // Runs an edit as one change: the editor redraws once, after it.
    void applying(const std::function<void()>& edit);
    void applySpectrumNow(double hue, double saturation, double brightness);
    void updateWidths();
    void commitHex(const QString& typed);
    void commitOpacity(double alpha);

    AppState& m_state;
    qint64 m_band;
    TvColor m_shown; // as the band shows it
    TvColor m_color; // what the editor edits
    bool m_hexOpaque = true;
    bool m_applying = false;

    QWidget* m_left = nullptr;
    QWidget* m_right = nullptr;
    QHBoxLayout* m_hexRow = nullptr;
    QWidget* m_hexBox = nullptr;
    ValueField* m_hexField = nullptr;
    GlyphButton* m_eyedropper = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    std::optional<EditorSpace> m_rowsSpace;
    QList<Row> m_rows;
    GradientSlider* m_opacitySlider = nullptr;
    ValueField* m_opacityField = nullptr;
    QWidget* m_opacityTrack = nullptr;
    QVBoxLayout* m_pickerBox = nullptr;
    SpectrumField* m_spectrum = nullptr;
    ColorWheel* m_wheel = nullptr;
};
