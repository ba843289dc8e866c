/*
 * Fills shared tables of functions through which views build colour controls without knowing their
 * classes. The install step sets the ColourParts entries first, then the menu's system colour
 * panel and the Contrast window's defined terms. The makers for a slider, a field and value rows
 * return the new widget, which its parent owns, with a function that updates it later through a
 * guarded pointer. The painting entries work on the caller's painter and keep nothing but a mark
 * on the painted widget.
 */
#include "App/ColourControls.h"

#include "Views/Contrast/ContrastParts.h"
#include "Views/Kit/Swatches/Checkerboard.h"
#include "Views/Kit/Seams/ColourParts.h"
#include "Views/Kit/Text/DefinedTerm.h"
#include "Views/Kit/Controls/GradientSlider.h"
#include "Views/Kit/Swatches/GroundEdge.h"
#include "Views/Kit/Controls/SystemColorPanel.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Controls/ValueField.h"
#include "Views/Kit/Controls/ValuesTable.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Menus/MenuSeams.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariant>

namespace {

// Dynamic property that marks a widget as already watched, so that repainting it does not set up
// the watch again.
constexpr const char* watchedKey = "tavelo.watchesBackdrop";

void installColourParts()
{
    auto& parts = ColourParts::shared();
    parts.gradientSlider = [](const QString& label, double unit, std::function<void(double)> onChange,
                              QWidget* parent) {
        auto* slider = new GradientSlider(parent);
        slider->setLabel(label);
        slider->setUnit(unit);
        // The slider is sender and context in one, so the connection and the callback moved into
        // it end with the slider. An empty callback is allowed.
        QObject::connect(slider, &GradientSlider::changed, slider, [onChange = std::move(onChange)](double value) {
            if (onChange)
                onChange(value);
        });
        // The caller may keep the update function longer than the parent keeps the slider; the
        // guarded pointer is then null and an update does nothing.
        QPointer<GradientSlider> held(slider);
        ColourParts::Slider out;
        out.widget = slider;
        out.update = [held](double value, const QList<QColor>& stops, const QString& spoken) {
            if (!held)
                return;
            held->setValue(value);
            held->setStops(stops);
            held->setSpokenValue(spoken);
        };
        return out;
    };
    parts.valueField = [](const QString& label, std::function<QString(const QString&)> sanitise,
                          std::function<void(const QString&)> onCommit, QWidget* parent) {
        auto* field = new ValueField(Qt::AlignRight, parent);
        field->setLabel(label);
        field->setSanitise(std::move(sanitise));
        QObject::connect(field, &ValueField::committed, field, [onCommit = std::move(onCommit)](const QString& text) {
            if (onCommit)
                onCommit(text);
        });
        QPointer<ValueField> held(field);
        ColourParts::Field out;
        out.widget = field;
        out.setText = [held](const QString& text) {
            if (held)
                held->setValueText(text);
        };
        return out;
    };
    parts.valuesRows = [](bool showsAlpha, QWidget* parent) {
        // The rows start with a default colour; the real one arrives through setColour.
        auto* rows = new ValuesTableRows(TvColor(), showsAlpha, parent);
        QPointer<ValuesTableRows> held(rows);
        ColourParts::Rows out;
        out.widget = rows;
        out.setColour = [held](const TvColor& colour) {
            if (held)
                held->setColor(colour);
        };
        return out;
    };
    parts.valuesTableRows = [](const TvColor& colour, bool showsAlpha) {
        std::vector<std::pair<QString, QString>> out;
        for (const auto& row : ValuesTable::rows(colour, showsAlpha))
            out.emplace_back(row.label, row.value);
        return out;
    };
    parts.checkerboard = [](QPainter& painter, const QPainterPath& shape, double square) {
        // The theme is the painted view's; that view redraws when the backdrop setting changes.
        auto* view = dynamic_cast<QWidget*>(painter.device());
        // When the painter draws on a pixmap or an image the cast gives null: no watch is set, and
        // the palette is asked for without a view.
        if (view && !view->property(watchedKey).toBool()) {
            view->setProperty(watchedKey, true);
            Checkerboard::watch(view);
        }
        // The squares fill the bounding rectangle, and the clip cuts them to the shape within any
        // clip the caller had. Save and restore keep that clip out of the caller's later drawing.
        painter.save();
        painter.setClipPath(shape, Qt::IntersectClip);
        Checkerboard::paint(painter, shape.boundingRect(), square, false, ViewEnvironment::palette(view));
        painter.restore();
    };
    parts.groundEdge = [](QPainter& painter, const QPainterPath& shape, const TvColor& colour,
                          const Palette& palette) { GroundEdge::paint(painter, shape, colour, palette); };
}

} // namespace

void ColourControls::install()
{
    installColourParts();
    MenuSeams::shared().showSystemColours = [] { SystemColorPanel::shared().show(); };
    ContrastParts::shared().definedTerm = [](const QString& term, const QString& definition, const QFont& font,
                                             QWidget* parent) -> QWidget* {
        auto* line = new TextLine(term, font, [](const Palette& p) { return p.inkSecondary; }, parent);
        DefinedTerm::defined(line, definition);
        return line;
    };
}
