#include "Services/ColorList.h"
#include "Services/KeyedArchive.h"
#include "Services/KeyedArchiveWriter.h"
#include "ColourListBytes.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Expected {
    QString list;
    QList<QPair<QString, QString>> entries; // name, "#rrggbb"
};

QList<Expected> fixtureLists()
{
    const auto doc = QJsonDocument::fromJson(fileBytes(TestSupport::dataPath("clr/palettes.json")));
    QList<Expected> out;
    for (const QJsonValue& palette : doc.object().value("palettes").toArray()) {
        const QJsonObject object = palette.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            Expected expected{it.key(), {}};
            for (const QJsonValue& entry : it.value().toArray()) {
                const QJsonObject pair = entry.toObject();
                expected.entries.append({pair.begin().key(), pair.begin().value().toString()});
            }
            out.append(expected);
        }
    }
    return out;
}

} // namespace

// Every real list reads with the keys, order and colours the platform read.
TEST(ColorListTest, RealListsReadAsThePlatformReadThem)
{
    // These four archives store hex codes as their keys (the files hold no
    // other names); palettes.json names their entries differently, so for
    // them the keys are checked against the colours instead.
    const QSet<QString> keyedByHex{"Black Red Gray", "Sun", "Viridis 25", "Viridis 6"};
    const QList<Expected> lists = fixtureLists();
    ASSERT_EQ(lists.size(), 31);
    for (const Expected& expected : lists) {
        SCOPED_TRACE(expected.list.toStdString());
        const auto list =
            ColorList::open(TestSupport::dataPath("clr/" + expected.list + ".clr"), expected.list);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->name(), expected.list);
        ASSERT_EQ(list->entries().size(), expected.entries.size());
        for (qsizetype i = 0; i < expected.entries.size(); ++i) {
            const ColorList::Entry& entry = list->entries()[i];
            const QString hex = entry.color.hex().toLower();
            EXPECT_EQ(hex, expected.entries[i].second) << entry.key.toStdString();
            EXPECT_EQ(entry.color.a, 1.0);
            if (keyedByHex.contains(expected.list))
                EXPECT_EQ(entry.key, entry.color.hexNoHash());
            else
                EXPECT_EQ(entry.key, expected.entries[i].first);
        }
    }
}

// A colour kept in Display P3 is converted (its raw numbers would give
// #BCC1FF); an extended-sRGB colour keeps its negative component exactly.
TEST(ColorListTest, WideGamutSpacesAreConverted)
{
    const auto list = ColorList::open(TestSupport::dataPath("clr/Moss.clr"), "Moss");
    ASSERT_TRUE(list);
    const auto p3 = list->color("Beamer Very Light Blue");
    ASSERT_TRUE(p3);
    EXPECT_EQ(p3->hex(), QString("#BBC1FF"));
    EXPECT_GT(p3->b, 1.0);
    const auto extended = list->color("Xwing Blue");
    ASSERT_TRUE(extended);
    EXPECT_EQ(*extended, TvColor(-0.003136873478, 0.4223380387, 0.9999821782, 1));
}

TEST(ColorListTest, WrittenListReadsBackUnchanged)
{
    ColorList list("Sea/Sky");
    list.setColor({0.1, 0.2, 0.3, 1.0}, "Deep");
    list.setColor({1.25, -0.0625, 0.5, 0.5}, "Wide ✓ gamut");
    list.setColor({1.0 / 3.0, 2.0 / 3.0, 0.123456789012345678, 0.25}, "");
    list.setColor({0, 0, 0, 0}, "Untitled");
    list.setColor({0.9, 0.8, 0.7, 1.0}, "Deep"); // same key: replaced in place
    // A key that starts with U+FEFF keeps it: it is no byte-order mark here.
    list.setColor({0.5, 0.5, 0.5, 1.0}, QString::fromUtf16(u"\uFEFF\uFFFFH"));
    ASSERT_EQ(list.entries().size(), 5);
    EXPECT_EQ(list.allKeys(),
              QStringList({"Deep", "Wide ✓ gamut", "", "Untitled", QString::fromUtf16(u"\uFEFF\uFFFFH")}));
    EXPECT_EQ(list.color("Deep"), TvColor(0.9, 0.8, 0.7, 1.0));

    const auto back = ColorList::fromData(list.data(), "Sea/Sky");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, list);

    const QString path = QDir(TestSupport::homeDir()).filePath("Sea-Sky.clr");
    ASSERT_EQ(list.write(path), std::nullopt);
    EXPECT_EQ(ColorList::open(path, "Sea/Sky"), list);
}

// What we write has the layout the platform writes: NSKeys and NSColors at the
// top, NSColor records with components over an sRGB profile and the
// calibrated-RGB fallback.
TEST(ColorListTest, WrittenListHasThePlatformLayout)
{
    ColorList list("One");
    list.setColor({0.3686274588, 0.741176486, 0.2431372404, 1.0}, "Green");
    const auto archive = KeyedArchive::read(list.data());
    ASSERT_TRUE(archive);
    const auto keys = archive->arrayItems(archive->top("NSKeys"));
    const auto colors = archive->arrayItems(archive->top("NSColors"));
    ASSERT_EQ(keys.size(), 1u);
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_EQ(archive->string(keys[0]), QString("Green"));
    EXPECT_EQ(archive->className(archive->top("NSKeys")), QString("NSMutableArray"));
    EXPECT_EQ(archive->className(colors[0]), QString("NSColor"));
    EXPECT_EQ(KeyedArchive::integer(archive->member(colors[0], "NSColorSpace")), 1u);
    const auto space = archive->member(colors[0], "NSCustomColorSpace");
    EXPECT_EQ(archive->className(space), QString("NSColorSpace"));
    EXPECT_EQ(KeyedArchive::integer(archive->member(space, "NSSpaceID")), 14u);
    EXPECT_TRUE(KeyedArchive::data(archive->member(space, "NSICC")));
    // The fallback matches what the platform wrote for this colour in a real
    // list (Apple Logo, Green).
    const auto fallback = KeyedArchive::data(archive->member(colors[0], "NSRGB"));
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(fallback->endsWith('\0'));
    const QList<QByteArray> numbers = fallback->chopped(1).split(' ');
    const double platform[3] = {0.3120349348, 0.7046867013, 0.1872019172};
    ASSERT_EQ(numbers.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(numbers[i].toDouble(), platform[i], 1e-6);
}

TEST(ColorListTest, NotAColorList)
{
    EXPECT_FALSE(ColorList::fromData(QByteArray()));
    EXPECT_FALSE(ColorList::fromData("bplist00 garbage"));
    EXPECT_FALSE(ColorList::fromData("GIMP Palette\n"));
    EXPECT_FALSE(ColorList::open(TestSupport::dataPath("clr/missing.clr"), "missing"));
}

namespace {

// A binary property list of `count` arrays, each holding `refs` references to
// the next one; the last is empty.
QByteArray chainedArrays(int count, int refs)
{
    QByteArray out("bplist00");
    QList<quint32> offsets;
    for (int i = 0; i < count; ++i) {
        offsets.append(quint32(out.size()));
        const int n = i + 1 < count ? refs : 0;
        out.append(char(0xA0 | n));
        for (int r = 0; r < n; ++r)
            for (int shift : {24, 16, 8, 0})
                out.append(char((i + 1) >> shift));
    }
    const quint64 table = quint64(out.size());
    for (quint32 offset : offsets)
        for (int shift : {24, 16, 8, 0})
            out.append(char(offset >> shift));
    out.append(QByteArray(6, '\0')).append(char(4)).append(char(4));
    for (quint64 v : {quint64(count), quint64(0), table})
        for (int shift = 56; shift >= 0; shift -= 8)
            out.append(char(v >> shift));
    return out;
}

} // namespace

// Nesting deep enough to overflow the property-list library's recursion, and
// one container shared so often that its copies would never end, are refused
// before the library sees them.
TEST(ColorListTest, HostilePropertyListsAreRefused)
{
    EXPECT_FALSE(ColorList::fromData(chainedArrays(200000, 1)));
    EXPECT_FALSE(ColorList::fromData(chainedArrays(40, 4)));
    EXPECT_FALSE(KeyedArchive::read(chainedArrays(3, 1))); // well formed, but no archive
}


// The older archive forms, by colour-space number.
TEST(ColorListTest, OlderColourForms)
{
    const QByteArray NUL("\0", 1);
    const auto list = ColorList::fromData(ColourListBytes::olderForms({
        {"device RGB", {{"NSColorSpace", "2"}, {"NSRGB", "0.5 0.25 1" + NUL}}},
        {"device RGB alpha", {{"NSColorSpace", "2"}, {"NSRGB", "0.5 0.25 1 0.5"}}},
        {"calibrated white", {{"NSColorSpace", "3"}, {"NSWhite", "0.5"}}},
        {"device white", {{"NSColorSpace", "4"}, {"NSWhite", "0.5 0.25"}}},
        {"device CMYK", {{"NSColorSpace", "5"}, {"NSCMYK", "0 1 1 0 1"}}},
        {"calibrated RGB white", {{"NSColorSpace", "1"}, {"NSRGB", "1 1 1"}}},
        {"alpha over 1", {{"NSColorSpace", "2"}, {"NSRGB", "1.2 0 0 1.4"}}},
        {"not a number", {{"NSColorSpace", "2"}, {"NSRGB", "nan 0 0"}}},
        {"infinite", {{"NSColorSpace", "4"}, {"NSWhite", "inf"}}},
        {"too few", {{"NSColorSpace", "2"}, {"NSRGB", "0.5 0.5"}}},
        {"not numbers", {{"NSColorSpace", "2"}, {"NSRGB", "red green blue"}}},
        {"pattern", {{"NSColorSpace", "7"}}},
        {"components without a space",
         {{"NSColorSpace", "2"}, {"NSComponents", "1 0 0 1"}, {"NSRGB", "0 1 0"}}},
    }));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->allKeys(), QStringList({"device RGB", "device RGB alpha", "calibrated white",
                                            "device white", "device CMYK", "calibrated RGB white",
                                            "alpha over 1", "components without a space"}));
    EXPECT_EQ(list->color("device RGB"), TvColor(0.5, 0.25, 1, 1));
    EXPECT_EQ(list->color("device RGB alpha"), TvColor(0.5, 0.25, 1, 0.5));
    // Gamma 2.2 grey: 0.5 is a little lighter in sRGB.
    EXPECT_NEAR(list->color("calibrated white")->r, 0.50387, 1e-4);
    EXPECT_EQ(list->color("device white"), TvColor(0.5, 0.5, 0.5, 0.25));
    EXPECT_EQ(list->color("device CMYK")->hex(), QString("#FF0000"));
    EXPECT_NEAR(list->color("calibrated RGB white")->g, 1.0, 1e-6);
    EXPECT_EQ(list->color("alpha over 1"), TvColor(1.2, 0, 0, 1));
    // Components without a usable colour space fall back to the older field.
    EXPECT_EQ(list->color("components without a space"), TvColor(0, 1, 0, 1));
    // Which colours a write would give in sRGB rather than in their own space.
    for (const char* key : {"calibrated white", "device white", "device CMYK", "calibrated RGB white"})
        EXPECT_TRUE(list->fromOtherSpace(QString::fromLatin1(key))) << key;
    for (const char* key : {"device RGB", "device RGB alpha", "alpha over 1", "components without a space"})
        EXPECT_FALSE(list->fromOtherSpace(QString::fromLatin1(key))) << key;
    ColorList edited = *list;
    edited.setColor(TvColor(0, 0, 0, 1), QStringLiteral("device CMYK"));
    EXPECT_FALSE(edited.fromOtherSpace(QStringLiteral("device CMYK"))) << "a colour set is sRGB";
}

// A key holds every character the file gives it, NUL too (the property-list
// library would end it there), in both forms a key is stored in.
TEST(ColorListTest, KeysKeepANulWhereverItStands)
{
    using namespace Qt::StringLiterals;
    const QString nul(QChar(0));
    const auto list = ColorList::fromData(
        ColourListBytes::keysHoldingNul({u"a\u0001b"_s, u"tail\u0001"_s, u"\u00e9\u0001x"_s, u"plain"_s}));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->allKeys(),
              (QStringList{u"a"_s + nul + u"b"_s, u"tail"_s + nul, u"\u00e9"_s + nul + u"x"_s, u"plain"_s}));
    EXPECT_EQ(list->color(u"tail"_s + nul), TvColor(1, 0, 0, 1));
}
