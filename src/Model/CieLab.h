#pragma once

#include "Model/LabIlluminant.h"
#include "Model/TvColor.h"

// CIE Lab of linear-light sRGB components: what TvColor::lab works out after
// linearising each component, for callers that have them linear already.
[[nodiscard]] TvColor::Lab cieLabOfLinear(double red, double green, double blue, LabIlluminant illuminant);
