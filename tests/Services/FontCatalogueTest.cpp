/*
 * Checks the rules that turn font data into what a font picker offers: CSS weights, widths read
 * from style names, member order and a list of families without duplicates. The first tests feed
 * fixed tables to static functions and give the same result on every machine. The later ones also
 * query the installed fonts, and those that need DejaVu Sans skip themselves where it is absent.
 */
#include "Services/FontCatalogue.h"
#include "Services/SystemFontCatalogue.h"

#include <QFontInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Member = FontCatalogue::Member;

TEST(FontCatalogue, CssWeightIsTheNearestHundred)
{
    struct Case {
        int weight;
        int css;
    };
    // Halves round up, so 149 gives 100 but 150 gives 200. The ends are clamped to 100 and 900: 0
    // would otherwise round to 0, and 1000 would stay 1000.
    const Case cases[] = {{0, 100},   {1, 100},   {100, 100}, {149, 100}, {150, 200},
                          {349, 300}, {350, 400}, {383, 400}, {400, 400}, {450, 500},
                          {570, 600}, {700, 700}, {950, 900}, {1000, 900}};
    for (const Case& c : cases)
        EXPECT_EQ(FontCatalogue::cssWeight(c.weight), c.css) << c.weight;
}

TEST(FontCatalogue, PreferredOrderPutsNormalWidthFirst)
{
    const Member condensed{QStringLiteral("Condensed"), 400, false, 3};
    const Member semiCondensed{QStringLiteral("SemiCondensed"), 400, false, 4};
    const Member expanded{QStringLiteral("Expanded"), 400, false, 7};
    const Member semiExpanded{QStringLiteral("SemiExpanded"), 400, false, 6};
    const Member book{QStringLiteral("Book"), 380, false, 5};
    const Member regular{QStringLiteral("Regular"), 400, false, 5};
    const Member bold{QStringLiteral("Bold"), 700, false, 5};
    const auto ordered = FontCatalogue::preferredOrder(
        {condensed, expanded, book, semiExpanded, bold, semiCondensed, regular});
    // Widths go by their distance from the normal 5, the narrower first when two are equally far:
    // 5, 4, 6, 3, 7. Within one width the heavier comes first, hence 700, 400, 380.
    EXPECT_EQ(ordered,
              (QList<Member>{bold, regular, book, semiCondensed, semiExpanded, condensed, expanded}));
}

TEST(FontCatalogue, WidthFromStyleNameWords)
{
    struct Case {
        const char* style;
        int width;
    };
    // Weight and slant words leave the width at 5. "Semi" moves it one step instead of two,
    // whether joined to the next word or apart from it: "Semi Expanded" gives 6, "Extra Expanded"
    // 7.
    const Case cases[] = {{"Regular", 5},       {"Bold Oblique", 5}, {"Condensed Bold", 3},
                          {"SemiCondensed", 4}, {"Narrow", 3},       {"Extra Expanded", 7},
                          {"Semi Expanded", 6}, {"Wide Light", 7},   {"Compressed Black", 3}};
    for (const Case& c : cases)
        EXPECT_EQ(SystemFontCatalogue::widthClassFromStyleName(QString::fromLatin1(c.style)), c.width)
            << c.style;
}

TEST(SystemFontCatalogue, FoundryTagsAreDropped)
{
    // A bracketed part is dropped only at the end and after a name; in the middle, or as the whole
    // name, it stays.
    const std::pair<const char*, const char*> cases[] = {
        {"C059 [urw]", "C059"},         {"C059 [UKWN]", "C059"}, {"DejaVu Sans", "DejaVu Sans"},
        {"Odd [name] Sans", "Odd [name] Sans"}, {"[bracketed]", "[bracketed]"}};
    for (const auto& [listed, family] : cases)
        EXPECT_EQ(SystemFontCatalogue::withoutFoundry(QString::fromLatin1(listed)), QString::fromLatin1(family))
            << listed;
    // Dropping the tags can make two listed families equal, so the real list must hold each name
    // once.
    const QStringList families = SystemFontCatalogue().families();
    for (const QString& family : families)
        EXPECT_EQ(families.count(family), 1) << family.toStdString();
}

// The families offered: fontconfig's generic names and a family's weights
// listed as families of their own go; width cuts and look-alike names stay.
TEST(SystemFontCatalogue, OnlyDistinctFamiliesAreOffered)
{
    const QStringList listed{QStringLiteral("IBM Plex Sans"),        QStringLiteral("IBM Plex Sans Medium"),
                             QStringLiteral("IBM Plex Sans SemiBold"), QStringLiteral("IBM Plex Sans Semi Bold"),
                             QStringLiteral("DejaVu Sans"),          QStringLiteral("DejaVu Sans Light"),
                             QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Monospace"),
                             QStringLiteral("Sans Serif"),           QStringLiteral("Serif"),
                             QStringLiteral("Nimbus Sans Narrow"),   QStringLiteral("Archivo Black"),
                             QStringLiteral("Bold"),                 QStringLiteral("Orphan Extra Light")};
    // A weight name goes only if the family it belongs to is listed too. "IBM Plex Sans Medium"
    // goes because "IBM Plex Sans" is there, while "Orphan Extra Light" and "Archivo Black" stay
    // because no "Orphan" or "Archivo" is.
    EXPECT_EQ(SystemFontCatalogue::distinctFamilies(listed),
              (QStringList{QStringLiteral("IBM Plex Sans"), QStringLiteral("DejaVu Sans"),
                           QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Nimbus Sans Narrow"),
                           QStringLiteral("Archivo Black"), QStringLiteral("Bold"),
                           QStringLiteral("Orphan Extra Light")}));
    const QStringList families = SystemFontCatalogue().families();
    for (const char* generic : {"Monospace", "Sans Serif", "Serif"})
        EXPECT_FALSE(families.contains(QString::fromLatin1(generic))) << generic;
}

TEST(SystemFontCatalogue, DejaVuSansMembers)
{
    SystemFontCatalogue fonts;
    if (!fonts.families().contains(QStringLiteral("DejaVu Sans")))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const QList<Member> members = fonts.members(QStringLiteral("DejaVu Sans"));
    ASSERT_FALSE(members.isEmpty());
    // Normal width first: fontconfig also lists the condensed cuts under this family.
    bool seenNarrower = false;
    // Once a member of another width has been seen, no member of width 5 may follow.
    for (const Member& m : members) {
        if (m.widthClass != 5)
            seenNarrower = true;
        else
            EXPECT_FALSE(seenNarrower) << m.style.value_or(QString()).toStdString();
        // The style is optional, and the checks below dereference it.
        ASSERT_TRUE(m.style);
        const bool slanted = m.style->contains(u"Oblique") || m.style->contains(u"Italic");
        EXPECT_EQ(m.italic, slanted) << m.style->toStdString(); // oblique counts as italic
        EXPECT_EQ(m.widthClass != 5, m.style->contains(u"Condensed")) << m.style->toStdString();
    }
    auto find = [&](const char* style) {
        for (const Member& m : members) {
            if (m.style == QString::fromLatin1(style))
                return std::optional(m);
        }
        // Names the type so that both returns of the lambda deduce the same one.
        return std::optional<Member>();
    };
    ASSERT_TRUE(find("Book"));
    EXPECT_EQ(FontCatalogue::cssWeight(find("Book")->weight), 400);
    ASSERT_TRUE(find("Bold"));
    EXPECT_EQ(FontCatalogue::cssWeight(find("Bold")->weight), 700);
}

TEST(SystemFontCatalogue, FontsAreMadeAtAPixelSize)
{
    SystemFontCatalogue fonts;
    if (!fonts.families().contains(QStringLiteral("DejaVu Sans")))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const auto font = fonts.font(QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"), 24);
    ASSERT_TRUE(font);
    // QFontInfo describes the font actually matched, not the one requested, so a silent substitute
    // would show here.
    const QFontInfo info(*font);
    EXPECT_EQ(info.family(), u"DejaVu Sans");
    EXPECT_EQ(info.styleName(), u"Bold");
    EXPECT_NEAR(info.pixelSize(), 24, 1);

    // An unknown style or family must give nothing, not the nearest match.
    EXPECT_FALSE(fonts.font(QStringLiteral("DejaVu Sans"), QStringLiteral("No Such Style"), 24));
    EXPECT_FALSE(fonts.font(QStringLiteral("No Such Family 12345"), QStringLiteral("Bold"), 24));
    // NaN compares false with every number, so a test for size <= 0 alone would let it through.
    EXPECT_FALSE(fonts.font(QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"),
                            std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(fonts.font(QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"), 0));
    EXPECT_TRUE(fonts.members(QStringLiteral("No Such Family 12345")).isEmpty());
}
