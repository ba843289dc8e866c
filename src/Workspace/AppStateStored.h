#pragma once

#include "Workspace/AppState.h"
#include "Model/StoredFrame.h"
#include "Model/StoredSize.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

#include <map>
#include <optional>
#include <vector>

// The saved form of a workspace, JSON under "TaveloWorkspace" (and, as a
// list, under "TaveloExtraWorkspaces"). Decoding is strict: "stepCount" and
// "blendSpace" are required; a present value of the wrong type (null counts as
// absent for optional keys), or a colour, frame or size missing a member,
// rejects the whole record. Values that are readable but out of range are
// mended when the record is applied, never here, except the two texts below.
struct AppState::Stored {
    std::optional<TvColor> first;
    std::optional<TvColor> last;
    qint64 stepCount = 5;
    // "okLab" reads as okLab, any other text as sRGB.
    BlendSpace blendSpace = BlendSpace::sRGB;
    // Absent or not a case name reads as paletteBuilder.
    HarmonyMode mode = HarmonyMode::paletteBuilder;
    qint64 shadesPerAnchor = 1;
    std::vector<TvColor> customPalette;
    std::vector<std::optional<QString>> customPaletteNames;
    std::optional<bool> paletteIsDirty;
    std::optional<QString> currentPaletteName;
    std::optional<QString> currentPalettePath;
    bool isCollapsed = false;
    std::optional<StoredFrame> frame;
    std::map<QString, StoredSize> modeSizes;
    // Anything but "horizontal" or "vertical" reads as none.
    std::optional<CompactOrientation> compactOrientation;
    std::optional<qint64> selectedSwatch;

    friend bool operator==(const Stored&, const Stored&) = default;

    // The JSON object; none when a colour, the frame or a size holds a number
    // that is not finite (JSON cannot hold it, so nothing is written).
    [[nodiscard]] std::optional<QJsonObject> toJson() const;
    // Compact JSON text of toJson().
    [[nodiscard]] std::optional<QByteArray> encode() const;

    struct Decoded;
    static Decoded fromJson(const QJsonValue& value);
    static Decoded decode(const QByteArray& json);
};

// A decoded record, or why there is none.
struct AppState::Stored::Decoded {
    std::optional<Stored> record;
    QString error;
};
