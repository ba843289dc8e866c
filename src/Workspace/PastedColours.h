#pragma once

#include "Model/HarmonyMode.h"
#include "Model/TvColor.h"

#include <QList>
#include <QString>

#include <optional>

class AppState;

// What "Type or paste values" does with its text in a workspace: a whole
// stylesheet gives named swatches; other text is read one colour a line (a
// line the colour-text parser skips that is only a CSS colour name or one
// function such as lab() is read as a stylesheet value; a sentence is not).
// The hand-built palette takes the colours as
// swatches; the ramp takes the first and last seed; other harmonies the first
// seed. Main thread only.
namespace PastedColours {

struct Reading {
    QList<TvColor> colors;
    QList<std::optional<QString>> names; // empty, or one per colour
};

[[nodiscard]] Reading read(const QString& text);
// The dialog's informative text for the workspace's mode.
[[nodiscard]] QString informative(HarmonyMode mode);
// Applies the text to the workspace, with its notices; colourless text says
// "Nothing there that reads as a colour" and changes nothing.
void apply(AppState& state, const QString& text);

} // namespace PastedColours
