#pragma once

#include "Model/TvColor.h"

#include <QObject>

#include <functional>
#include <optional>

class QMimeData;

// Turns the data of one drop into one colour: Qt's "application/x-color"
// first, else plain text read by PasteColours (the first colour of the first
// line that holds one). The data is read during the drop; the colour is
// delivered later, on the main thread, at most once, and not at all when the
// receiver is gone by then. Main thread only.
namespace ColourDropReader {

// What a drop target lists among its accepted types: the data carries a
// colour or text. A target accepts a drag-enter when this is true.
[[nodiscard]] bool canRead(const QMimeData* data);

// Takes the drop. True when the data carries a colour or text: the drop is
// taken, whatever the delivery brings. False when it carries neither: refuse
// the drop; `then` is never called. `then` never runs before read returns.
// A colour that is not valid delivers nothing, silently; text with no colour
// in it beeps once and delivers nothing.
bool read(const QMimeData* data, QObject* receiver, std::function<void(const TvColor&)> then);

// The colour a QColor carries, extended sRGB, components unclamped; none for
// an invalid colour.
[[nodiscard]] std::optional<TvColor> fromQColor(const QColor& color);

// The system beep (QApplication::beep); tests count it. Empty restores it.
void setBeep(std::function<void()> beep);
void beep();

} // namespace ColourDropReader
