#pragma once

#include "Model/TvColor.h"

#include <QString>

// The text keys by which two colours count as "the same colour".
namespace ColorKeys {

// Eight lower-case hex digits: red, green and blue as 8-bit values in the
// chosen RGB working space, then alpha x 255 (halves away from zero). Alpha is
// always included: opaque white is "ffffffff". Used by the Bench, the contrast
// board and every search of open palettes.
[[nodiscard]] QString hexKey(const TvColor& color);
// The same key as one number, 0xRRGGBBAA: two colours have equal hexKeys
// exactly when their packedKeys are equal. For searches that compare many
// colours.
[[nodiscard]] quint32 packedKey(const TvColor& color);

// The same eight digits with the alpha byte taken as "ff": the key of the
// colour as an opaque Bench column shows it. Used on both sides wherever a
// colour, translucent or not, is looked for among the Bench's staged columns.
[[nodiscard]] QString opaqueKey(const TvColor& color);

} // namespace ColorKeys
