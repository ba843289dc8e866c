#pragma once

#include <QString>

#include <functional>
#include <optional>

// One way to begin a palette, as the empty state lists it: a symbol, a title
// and a detail line, an optional key hint (written with the key glyphs, drawn
// as key caps), and what a click does. An empty action means the way is not
// available yet; its row is disabled.
struct Starter {
    QString symbol;
    QString title;
    QString detail;
    std::optional<QString> hint;
    std::function<void()> action;
};
