#include "Model/NaturalOrder.h"

#include <QString>

#include <gtest/gtest.h>

TEST(NaturalOrder, Table)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
    };
    const Case cases[] = {
        {u"Font 9", u"Font 10", -1},
        {u"font 10", u"Font 9", 1},
        {u"abc", u"ABC", 0},
        {u"Press 007", u"Press 7", 0},
        {u"a", u"ab", -1},
        {u"", u"a", -1},
        {u"x2y", u"x10", -1},
        {u"99999999999999999999999", u"100000000000000000000000", -1},
    };
    for (const Case& c : cases) {
        const int got = naturalCompare(QStringView(c.a), QStringView(c.b));
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << QString::fromUtf16(c.a).toStdString();
    }
}
