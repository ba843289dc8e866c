#pragma once

#include <QStringList>

#include "Model/TvColor.h"
#include "Views/Contrast/ContrastViewState.h"
#include "Workspace/AddToPaletteOptions.h"

#include <QFont>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class ContrastView;
class QWidget;

// What the Contrast window places that other components supply: the grids,
// the pair's judgement (lightness rows, WCAG panel, Reach, replacement
// choices), the footer and the defined term. Each component sets its
// members when it lands; tests replace them. A missing view leaves its place
// empty. Main thread only.
struct ContrastParts {
    static ContrastParts& shared();
    // The members still empty; the application fills them all at start.
    [[nodiscard]] QStringList missing() const;
    static void resetToDefaults();

    using View = std::function<QWidget*(ContrastView&, QWidget* parent)>;
    using SideView = std::function<QWidget*(ContrastView&, ContrastViewState::Side, QWidget* parent)>;

    View matrix; // takes the window's menu and live width from the view's state
    View ladder;
    SideView lightness; // under each chip; shows nothing while the role is empty
    View grades;        // the WCAG panel with its reading
    View reach;
    View footer;

    // The choices that replace `from` with `to` in the palettes that hold it,
    // offered by a chip's add-to-palette control after a kept slide.
    std::function<std::vector<AddToPaletteChoice>(ContrastView&, const TvColor& from, const TvColor& to)>
        replacements;
    // A term that shows its definition when clicked (dotted underline, popover).
    std::function<QWidget*(const QString& term, const QString& definition, const QFont& font, QWidget* parent)>
        definedTerm;
};
