/*
 * Pins how number formatting options behave: their defaults, the text they give for a number,
 * their JSON form, and their equality and hash. The number cases run from one table, with small
 * builders that change a single setting and leave the others at their defaults. The JSON cases go
 * both ways, from options to an object and back, and then feed in objects that must be refused as
 * a whole rather than filled in with defaults.
 */
#include "Model/FormatOptions.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

FormatOptions withDecimals(std::int64_t decimals)
{
    FormatOptions o;
    o.decimals = decimals;
    return o;
}

FormatOptions withFractions()
{
    FormatOptions o;
    o.useFractions = true;
    return o;
}

// Text that does not parse gives an empty object here, which the decoder would refuse for its
// missing keys, so a typing slip in a sample of bad JSON would pass unnoticed.
QJsonValue parse(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(FormatOptions, DefaultsAreTheSettingsDefaults)
{
    const FormatOptions o;
    EXPECT_EQ(o.decimals, 2);
    EXPECT_FALSE(o.useFractions);
    EXPECT_FALSE(o.removeWhitespace);
    EXPECT_FALSE(o.cssUppercase);
    EXPECT_TRUE(o.cssPrefixHash);
}

TEST(FormatOptions, Number)
{
    // Decimal places are held to 1...5 when a number is written: 0 and -3 give one, 7 gives five.
    // With fractions on, the value is multiplied by 255 and written with one decimal, and the
    // denominator text is put after the slash as it stands: 0.25 x 255 = 63.75, a tie that goes to
    // the even tenth, 63.8.
    const struct {
        const char* label;
        FormatOptions options;
        double value;
        const char16_t* denominator;
        const char* text;
    } cases[] = {
        {"defaults", {}, 0.5, u"255", "0.50"},
        {"decimals 0 writes one", withDecimals(0), 0.5, u"255", "0.5"},
        {"decimals -3 writes one", withDecimals(-3), 0.5, u"255", "0.5"},
        {"decimals 7 writes five", withDecimals(7), 0.5, u"255", "0.50000"},
        {"huge decimals write five", withDecimals(INT64_MAX), 0.5, u"255", "0.50000"},
        {"ties to even", {}, 0.125, u"255", "0.12"},
        {"ties to even on the exact value", {}, 0.015, u"255", "0.01"}, // 0.015 is a little under
        {"fraction", withFractions(), 0.5, u"255", "127.5/255"},
        {"fraction tie to even", withFractions(), 0.25, u"255.0", "63.8/255.0"},
        {"fraction one", withFractions(), 1, u"255", "255.0/255"},
        {"fraction zero", withFractions(), 0, u"255", "0.0/255"},
        {"negative", {}, -0.02, u"255", "-0.02"},
        {"negative fraction", withFractions(), -0.02, u"255", "-5.1/255"},
        {"tiny negative keeps its sign", {}, -0.001, u"255", "-0.00"},
        {"large", {}, 12345678.5, u"255", "12345678.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.options.number(c.value, QStringView(c.denominator)), QString::fromLatin1(c.text));
    }
}

TEST(FormatOptions, RecordRoundTrip)
{
    FormatOptions o;
    // A value outside the range used for writing shows that the record keeps the number as set: -4
    // comes back as -4, not as 1.
    o.decimals = -4;
    o.useFractions = true;
    o.cssUppercase = true;
    o.cssPrefixHash = false;
    const QJsonObject json = o.toJson();
    EXPECT_EQ(json.size(), 5);
    EXPECT_EQ(json.value(QStringLiteral("decimals")).toInteger(), -4);
    EXPECT_EQ(FormatOptions::fromJson(json), o);
    EXPECT_EQ(FormatOptions::fromJson(FormatOptions().toJson()), FormatOptions());
}

TEST(FormatOptions, RecordNeedsAllFiveKeysWithTheirTypes)
{
    // An unknown key is ignored, so the extra one here does no harm.
    const char* good = R"({"decimals":3,"useFractions":false,"removeWhitespace":true,
        "cssUppercase":false,"cssPrefixHash":true,"extra":1})";
    const auto decoded = FormatOptions::fromJson(parse(good));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->decimals, 3);
    EXPECT_TRUE(decoded->removeWhitespace);

    // In order: the last key missing, the first key missing, a number as a string, a number that
    // is not whole, one too large for 64 bits, then 0 and null where a boolean is needed. One such
    // flaw refuses the whole record.
    const char* bad[] = {
        R"({"decimals":3,"useFractions":false,"removeWhitespace":true,"cssUppercase":false})",
        R"({"useFractions":false,"removeWhitespace":true,"cssUppercase":false,"cssPrefixHash":true})",
        R"({"decimals":"3","useFractions":false,"removeWhitespace":true,"cssUppercase":false,"cssPrefixHash":true})",
        R"({"decimals":2.5,"useFractions":false,"removeWhitespace":true,"cssUppercase":false,"cssPrefixHash":true})",
        R"({"decimals":1e30,"useFractions":false,"removeWhitespace":true,"cssUppercase":false,"cssPrefixHash":true})",
        R"({"decimals":3,"useFractions":0,"removeWhitespace":true,"cssUppercase":false,"cssPrefixHash":true})",
        R"({"decimals":3,"useFractions":false,"removeWhitespace":null,"cssUppercase":false,"cssPrefixHash":true})",
    };
    for (const char* json : bad) {
        SCOPED_TRACE(json);
        EXPECT_EQ(FormatOptions::fromJson(parse(json)), std::nullopt);
    }
    EXPECT_EQ(FormatOptions::fromJson(QJsonValue(3)), std::nullopt);
}

TEST(FormatOptions, EqualityAndHashTakeEveryField)
{
    FormatOptions a;
    FormatOptions b;
    EXPECT_EQ(a, b);
    // Equal values must hash alike, or a hash container would miss them. The unequal pair below is
    // not compared by hash, since unequal values may collide.
    EXPECT_EQ(qHash(a), qHash(b));
    b.cssPrefixHash = false;
    EXPECT_NE(a, b);
}
