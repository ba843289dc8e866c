/*
 * Checks how a family, a size and a requested weight become one concrete face. A fake catalogue
 * supplies families with chosen gaps, so the fallback from a missing weight to a neighbouring one
 * can be traced exactly. The result also says whether bold must be drawn synthetically, and it is
 * empty when the family or the chosen member can't be used. A last test runs the same choice
 * against fonts installed on the machine.
 */
#include "ContrastTestSupport.h"

#include <QFontInfo>

#include <gtest/gtest.h>

using namespace ContrastTest;
using Member = FontCatalogue::Member;

namespace {

Member upright(const char* style, int weight)
{
    return {QString::fromLatin1(style), weight, false, 5};
}

Member italic(const char* style, int weight)
{
    return {QString::fromLatin1(style), weight, true, 5};
}

struct Pick {
    QString style;
    int weight;
    bool synthetic;
};

// Reduces a face to what the table compares. Family and size are checked here instead, so those
// checks run for each row that yields a face.
std::optional<Pick> pick(const char* family, int weight)
{
    const auto face = ContrastBoard::face(QString::fromLatin1(family), 17, weight);
    if (!face)
        return std::nullopt;
    EXPECT_EQ(face->font.family(), QString::fromLatin1(family));
    EXPECT_DOUBLE_EQ(face->font.pointSizeF(), 17); // the fake takes the size as it comes
    return Pick{face->font.styleName(), face->weight, face->syntheticBold};
}

} // namespace

TEST(ContrastFace, CssWeightMatchingOverTheUprightMembers)
{
    FakeFontCatalogue fonts;
    fonts.add("Duo", {upright("Regular", 400), italic("Italic", 400), upright("Bold", 700)});
    fonts.add("Solo", {upright("Regular", 400), italic("Italic", 400)});
    fonts.add("Quad",
              {upright("Light", 300), upright("Regular", 400), upright("Medium", 500), upright("Bold", 700)});
    fonts.add("Slanted", {italic("Italic", 400), italic("Bold Italic", 700)});
    // Weights are compared in hundreds: 380 counts as 400 and 620 as 600. Each pair therefore
    // ties, and the member listed first wins.
    fonts.add("Twins", {upright("Book", 380), upright("Regular", 400), upright("SemiBold", 600),
                        upright("DemiBold", 620)});

    struct Case {
        const char* family;
        int request;
        const char* style;
        int weight;
        bool synthetic;
    };
    // A request of 600 or more looks for a heavier member first, so Duo at 600 gives Bold 700.
    // Solo has nothing above 400, so it falls back to Regular and asks for synthetic bold; at 500
    // the same fallback stays plain. Slanted has no upright member, so its italics are used.
    const Case cases[] = {
        {"Duo", 500, "Regular", 400, false}, // nothing from 500 to 500: the nearest below comes first
        {"Duo", 700, "Bold", 700, false},
        {"Duo", 300, "Regular", 400, false}, // nothing below 300: the lightest above
        {"Duo", 600, "Bold", 700, false},
        {"Duo", 400, "Regular", 400, false},
        {"Solo", 700, "Regular", 400, true},
        {"Solo", 600, "Regular", 400, true},
        {"Solo", 500, "Regular", 400, false},
        {"Quad", 500, "Medium", 500, false},
        {"Quad", 400, "Regular", 400, false},
        {"Quad", 300, "Light", 300, false},
        {"Quad", 700, "Bold", 700, false},
        {"Quad", 900, "Bold", 700, false}, // heavier than 600: never synthetic
        {"Slanted", 600, "Bold Italic", 700, false},
        {"Slanted", 400, "Italic", 400, false},
        {"Twins", 400, "Book", 400, false}, // the first member of the weight, in the catalogue's order
        {"Twins", 600, "SemiBold", 600, false},
    };
    for (const Case& c : cases) {
        const auto got = pick(c.family, c.request);
        ASSERT_TRUE(got) << c.family << " " << c.request;
        EXPECT_EQ(got->style, QString::fromLatin1(c.style)) << c.family << " " << c.request;
        EXPECT_EQ(got->weight, c.weight) << c.family << " " << c.request;
        EXPECT_EQ(got->synthetic, c.synthetic) << c.family << " " << c.request;
    }
}

TEST(ContrastFace, FamiliesWithoutAUsableMemberGiveNoFace)
{
    FakeFontCatalogue fonts;
    fonts.add("Empty", {});
    // The first member matches 400 but has no style name to make a font from. The search ends
    // there, although a usable Regular follows.
    fonts.add("Nameless", {{std::nullopt, 400, false, 5}, upright("Regular", 400)});
    fonts.add("Broken", {upright("Regular", 400), upright("Bold", 700)});
    // The failure belongs to one style, not to the family: 700 picks Bold and gives nothing, while
    // 400 still gives Regular.
    fonts.unmakeable.insert("Bold");
    EXPECT_FALSE(ContrastBoard::face("Unknown", 16, 400));
    EXPECT_FALSE(ContrastBoard::face("Empty", 16, 400));
    EXPECT_FALSE(ContrastBoard::face("Nameless", 16, 400)); // no later member is tried
    EXPECT_FALSE(ContrastBoard::face("Broken", 16, 700));
    EXPECT_TRUE(ContrastBoard::face("Broken", 16, 400));
}

TEST(ContrastFace, InstalledDejaVuSans)
{
    // Drops any shared fake so that the installed fonts are looked up.
    FontCatalogue::setShared(nullptr);
    if (!ContrastBoard::families().contains(QStringLiteral("DejaVu Sans")))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const auto regular = ContrastBoard::face(QStringLiteral("DejaVu Sans"), 20, 400);
    ASSERT_TRUE(regular);
    EXPECT_EQ(regular->weight, 400);
    EXPECT_FALSE(regular->syntheticBold);
    const QFontInfo info(regular->font);
    EXPECT_EQ(info.family(), u"DejaVu Sans");
    EXPECT_EQ(info.style(), QFont::StyleNormal);
    // Condensed styles can be listed under the same family name, so the family check alone would
    // not catch a wrong pick.
    EXPECT_FALSE(info.styleName().contains(u"Condensed")) << info.styleName().toStdString();
    EXPECT_NEAR(info.pixelSize(), 20, 1);

    // 600 finds the real Bold at 700, so nothing is synthesised.
    const auto bold = ContrastBoard::face(QStringLiteral("DejaVu Sans"), 20, 600);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->weight, 700);
    EXPECT_FALSE(bold->syntheticBold);
    EXPECT_EQ(QFontInfo(bold->font).styleName(), u"Bold");

    EXPECT_FALSE(ContrastBoard::face(QStringLiteral("No Such Family 12345"), 20, 400));
}
