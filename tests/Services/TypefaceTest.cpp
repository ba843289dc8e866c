#include "Services/Typeface.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QResource>

#include <gtest/gtest.h>

TEST(Typeface, RegistersEveryFileOnceAndTheFamiliesAppear)
{
    Typeface::registerFonts();
    EXPECT_EQ(Typeface::registered().size(), Typeface::resourceNames().size());
    const QStringList families = QFontDatabase::families();
    for (const char* family : {"IBM Plex Sans", "IBM Plex Mono", "IBM Plex Mono Medium",
                               "IBM Plex Mono SemiBold", "Zen Old Mincho"}) {
        EXPECT_TRUE(families.contains(QString::fromLatin1(family))) << family;
        EXPECT_TRUE(Typeface::available().contains(QString::fromLatin1(family))) << family;
    }
    // A second call finds the files registered and adds nothing.
    const qsizetype before = QFontDatabase::families().size();
    const auto registered = Typeface::registered();
    Typeface::registerFonts();
    EXPECT_EQ(Typeface::registered(), registered);
    EXPECT_EQ(QFontDatabase::families().size(), before);
}

TEST(Typeface, TheFontFilesAreStoredUncompressedSoTheyAreUsedWhereTheyLie)
{
    for (const QString& name : Typeface::resourceNames()) {
        const QResource resource(QStringLiteral(":/Fonts/") + name + QStringLiteral(".ttf"));
        ASSERT_TRUE(resource.isValid()) << name.toStdString();
        EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression) << name.toStdString();
    }
}

TEST(Typeface, EachFaceAndWeightDrawsFromItsOwnFile)
{
    Typeface::registerFonts();
    struct Row {
        const char* name;
        QFont font;
        const char* family;
        const char* style;
        bool fixedPitch;
    };
    const Row rows[] = {
        {"sans regular", Typeface::sans(12, QFont::Normal), "IBM Plex Sans", "Regular", false},
        {"sans medium", Typeface::sans(11.5, QFont::Medium), "IBM Plex Sans Medium", "Medium", false},
        {"mono regular", Typeface::mono(12, QFont::Normal), "IBM Plex Mono", "Regular", true},
        {"mono medium", Typeface::mono(9.5, QFont::Medium), "IBM Plex Mono Medium", nullptr, true},
        {"mono semibold", Typeface::mono(9.5, QFont::DemiBold), "IBM Plex Mono SemiBold", nullptr, true},
        {"mincho", Typeface::mincho(12, QFont::Normal), "Zen Old Mincho", "Regular", false},
    };
    for (const Row& row : rows) {
        const QRawFont raw = QRawFont::fromFont(row.font);
        EXPECT_EQ(raw.familyName(), QString::fromLatin1(row.family)) << row.name;
        if (row.style) {
            EXPECT_EQ(raw.styleName(), QString::fromLatin1(row.style)) << row.name;
        }
        // The program's own files, not the machine's fonts: the same answer everywhere.
        EXPECT_EQ(QFontInfo(row.font).fixedPitch(), row.fixedPitch) << row.name;
    }
    // The mincho file carries the seal character.
    EXPECT_TRUE(QRawFont::fromFont(Typeface::mincho(12, QFont::Medium)).supportsCharacter(QChar(0x5370)));
}

TEST(Typeface, SizesAreLayoutPointsScaledByTypeSize)
{
    struct Row {
        int typeSize;
        double expected;
    };
    for (const Row row : {Row{0, 12.0}, Row{1, 13.8}, Row{2, 15.6}, Row{7, 12.0}, Row{-1, 12.0}}) {
        Typeface::setTypeSizeProvider([&] { return row.typeSize; });
        EXPECT_NEAR(Typeface::layoutSize(Typeface::mono(12, QFont::Normal)), row.expected, 1e-9)
            << row.typeSize;
        // 12 layout points are 12 pixels at Qt's 96 dpi.
        EXPECT_NEAR(QFontInfo(Typeface::sans(12, QFont::Normal)).pixelSize(), std::lround(row.expected), 1)
            << row.typeSize;
    }
    Typeface::setTypeSizeProvider(nullptr);
    EXPECT_EQ(Typeface::scale(), 1.0);
}

TEST(Typeface, FamiliesMatchBySqueezedNameOnly)
{
    Typeface::Library library{QStringList()};
    library.available = {QStringLiteral("IBM Plex Sans Condensed"), QStringLiteral("IBM Plex Sans"),
                         QStringLiteral("IBMPlexMonoX")};
    EXPECT_EQ(library.resolved(QStringLiteral("IBMPlexSans")), QStringLiteral("IBM Plex Sans"));
    EXPECT_FALSE(library.resolved(QStringLiteral("IBMPlexMono")));
    // A miss is not remembered: a family that turns up later is found.
    library.available.insert(QStringLiteral("IBM Plex Mono"));
    EXPECT_EQ(library.resolved(QStringLiteral("IBMPlexMono")), QStringLiteral("IBM Plex Mono"));
    // A hit is remembered even if the family goes.
    library.available.clear();
    EXPECT_EQ(library.resolved(QStringLiteral("IBMPlexSans")), QStringLiteral("IBM Plex Sans"));
}

TEST(Typeface, MissingFilesFallBackToSystemFonts)
{
    Typeface::Library library({QStringLiteral("/nonexistent/")});
    library.registerFonts();
    EXPECT_TRUE(library.registered.isEmpty());
    // Other tests may have registered the real files in this process.
    library.available.clear();
    const QFont serif = library.font(Typeface::Design::serif, 12, QFont::Normal, 1.15);
    EXPECT_EQ(serif.styleHint(), QFont::Serif);
    EXPECT_NEAR(Typeface::layoutSize(serif), 13.8, 1e-9);
    const QFont mono = library.font(Typeface::Design::monospaced, 12, QFont::Medium, 1.0);
    EXPECT_EQ(mono.weight(), QFont::Medium);
    // The monospaced design asks for the system's fixed-pitch font and draws
    // with the face the system answers for it, not with the interface font.
    // Whether that face says it is fixed-pitch is the machine's affair
    // (fontconfig does not mark Noto Sans Mono so), so it is compared, not assumed.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(mono.pointSizeF());
    fixed.setWeight(QFont::Medium);
    EXPECT_EQ(mono.family(), fixed.family());
    EXPECT_NE(mono.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_EQ(QFontInfo(mono).family(), QFontInfo(fixed).family());
    EXPECT_EQ(QFontInfo(mono).fixedPitch(), QFontInfo(fixed).fixedPitch());
}

// A family's own face is read at the size it is first drawn at, so that its
// text and the choice share one loaded face; which characters it holds does
// not depend on that size, so neither may the faces a text is set in.
TEST(Typeface, AFontsFacesAreChosenAlikeWhateverSizeItsFamilyWasFirstMetAt)
{
    Typeface::registerFonts();
    const QString text = QStringLiteral("Café 印 日没 \uFF5E \u21E5 Θάλασσα \u301C");
    const QFont small = Typeface::sans(8, QFont::Normal);
    const QFont large = Typeface::sans(40, QFont::Normal);
    // Kept to the end: a library that has chosen faces follows the application's fonts until it quits.
    static Typeface::Library smallFirst{QStringList()};
    static Typeface::Library largeFirst{QStringList()};
    smallFirst.faces(small, QStringLiteral("x"));
    largeFirst.faces(large, QStringLiteral("x"));
    for (const QFont& font : {small, large}) {
        const Typeface::Faces a = smallFirst.faces(font, text);
        const Typeface::Faces b = largeFirst.faces(font, text);
        const Typeface::Faces shared = Typeface::faces(font, text);
        for (const Typeface::Faces* other : {&b, &shared}) {
            EXPECT_EQ(a.text, other->text);
            ASSERT_EQ(a.runs.size(), other->runs.size());
            for (qsizetype i = 0; i < a.runs.size(); ++i) {
                EXPECT_EQ(a.runs[i].start, other->runs[i].start) << i;
                EXPECT_EQ(a.runs[i].length, other->runs[i].length) << i;
                EXPECT_EQ(a.runs[i].family, other->runs[i].family) << i;
            }
        }
        // Some of it goes to other faces, or the test shows nothing.
        EXPECT_GT(a.runs.size(), 1);
    }
}
