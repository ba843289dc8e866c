// The packed colour key is the hex key as one number, in every working space.
#include "Model/ColorKeys.h"
#include "Model/ColorProfiles.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The working space is chosen on the shared ColorProfiles object, so the choice outlives the test.
// The destructor puts the default back however the test ends, and later tests start from the
// default RGB space.
struct SpaceGuard {
    ~SpaceGuard() { ColorProfiles::shared().selectRGB(ColorProfiles::defaultRGBName); }
};

TEST(ColorKeys, ThePackedKeyIsTheHexKeyAsANumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const TvColor colours[] = {
        {1, 1, 1, 1},          {0, 0, 0, 0},          {0.5, 0.25, 0.75, 0.5}, {0.2, 0.4, 0.6, 0.998},
        {1.2, -0.1, 0.5, 2},   {nan, inf, -inf, nan}, {0.3, 0.6, 0.9, -inf},  {0.001, 0.999, 0.5, 1.0 / 510},
        {0.9, 0.1, 0.05, 0.3},
    };
    SpaceGuard guard;
    for (const QString& space : {ColorProfiles::defaultRGBName, QStringLiteral("Display P3")}) {
        ColorProfiles::shared().selectRGB(space);
        for (const TvColor& c : colours) {
            SCOPED_TRACE(ColorKeys::hexKey(c).toStdString() + " in " + space.toStdString());
            bool ok = false;
            // toUInt gives 0 for text it cannot parse, which could match a packed key of 0.
            // Checking ok as well keeps such a match from passing.
            EXPECT_EQ(ColorKeys::packedKey(c), ColorKeys::hexKey(c).toUInt(&ok, 16));
            EXPECT_TRUE(ok);
        }
    }
}

} // namespace
