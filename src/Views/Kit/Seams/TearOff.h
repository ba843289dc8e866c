#pragma once

#include "Model/StoredFrame.h"
#include "Model/TvColor.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

// Tearing a colour off into a card window of its own. The shell installs the
// hook that opens the card window; until it does, nothing opens.
namespace TearOff {

// What opens a colour card: the colour, the workspace it came from, the band
// it came from, and the frame of a card being restored.
struct Request {
    TvColor color;
    std::optional<QUuid> workspace;
    std::optional<long long> band;
    std::optional<StoredFrame> frame;

    // Equal when the colours are equal (−0 and 0 alike) and the rest is too.
    friend bool operator==(const Request& a, const Request& b);

    // The record: "color" as r, g, b, a; "workspace", "band" and "frame" only
    // when present. Nothing when the colour or frame is not finite.
    [[nodiscard]] std::optional<QJsonObject> toJson() const;
    // Nothing, with a reason, when the value is not a card request.
    static std::optional<Request> fromJson(const QJsonValue& value, QString* error = nullptr);
};

// Opens a card window for a request; empty until the shell installs it.
std::function<void(const Request&)>& open();

// A card window enters the list of live cards with its request; a window
// registered again keeps only its latest request, and released windows are
// pruned.
void registerWindow(QWidget* window, const Request& request);
// The requests of the cards to reopen at the next launch: each visible, not
// minimised card's colour (as opened) and its frame, in the order they registered.
[[nodiscard]] std::vector<Request> openCardRequests();
// The windows in the list now (tests).
[[nodiscard]] std::vector<QWidget*> liveWindows();

} // namespace TearOff

Q_DECLARE_METATYPE(TearOff::Request)
