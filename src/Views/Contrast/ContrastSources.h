#pragma once

#include "Model/TvColor.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// The palettes the Contrast window's roles can take colours from, read
// afresh at each call: the workspace the user works in, the other open
// workspaces in window order (each with the colours it shows, titled by its
// palette's name or its harmony mode), then the Bench ("The Bench"). A source
// without colours is left out. Also the home palette: the hand-built palette
// of the workspace the user works in. Main thread only.
namespace ContrastSources {

struct Source {
    QString title;
    QList<TvColor> colours;
    friend bool operator==(const Source&, const Source&) = default;
};

[[nodiscard]] QList<Source> sources();
// The current workspace's hand-built palette (empty with no workspace).
[[nodiscard]] QList<TvColor> homePalette();

// Calls `changed` whenever the home palette may differ: another current
// workspace, a workspace opened or closed, the home palette edited. It stops
// with `context`.
void watchHome(QObject* context, std::function<void()> changed);

// A Bench column's colour as a source offers it: an alpha under 0.999 (or
// not a number) becomes 1.
[[nodiscard]] TvColor benchOffer(const TvColor& colour);

// Replaces what the two reads answer (tests); empty functions restore the
// registry and Bench reads.
struct Provider {
    std::function<QList<Source>()> sources;
    std::function<QList<TvColor>()> homePalette;
};
void setProvider(Provider provider);

} // namespace ContrastSources
