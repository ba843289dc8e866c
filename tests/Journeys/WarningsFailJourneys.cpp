// A journey fails on any warning that Qt or the program prints while it runs.
#include "support/WarningWatch.h"

namespace {

[[maybe_unused]] const bool journeysFailOnWarnings = WarningWatch::request();

} // namespace
