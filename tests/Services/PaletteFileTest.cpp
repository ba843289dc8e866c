/*
 * Feeds palette bytes in the ASE, ACO, GPL and CLR formats to the PaletteFile readers and checks
 * the names and colours that come back. Most inputs are built in memory from headers and records,
 * so one field can be damaged at a known offset; a few come from data files, and others are
 * written to the test home folder to go through the path-based readers. A reader returns an
 * optional list of swatches, so the tests tell "nothing readable" from a partial result. The later
 * tests check the Document filled beside the swatches, which holds raw blocks or lines, groups and
 * names as the file had them.
 */
#include "Services/PaletteFile.h"
#include "Services/Stylesheet.h"

#include "Services/ColorList.h"
#include "Model/ColorProfiles.h"

#include "PaletteBytes.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace PaletteBytes;
using PaletteFile::Swatch;
using PaletteFile::Swatches;

namespace {

constexpr float qnan = std::numeric_limits<float>::quiet_NaN();
constexpr float qinf = std::numeric_limits<float>::infinity();

QStringList names(const Swatches& swatches)
{
    QStringList out;
    for (const Swatch& s : swatches)
        out.append(s.name.value_or("<none>"));
    return out;
}

// Alpha is compared exactly, the other channels within the tolerance. The tight default suits
// values that come from a plain division or copy; callers pass a wider one where a colour
// conversion rounds, as with Lab.
void expectColor(const TvColor& actual, const TvColor& expected, double tolerance = 1e-12)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_EQ(actual.a, expected.a);
}

// A file that can't be opened gives an empty array, not a failure here. The reader then finds
// nothing in it, and the caller's ASSERT on the result stops the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes into the test home folder and returns the full path. An existing file of that name is
// truncated, so two cases sharing a name would overwrite each other. The QFile closes when the
// function returns, which flushes the bytes before the caller reads them.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(TestSupport::homeDir()).filePath(name);
    QFile file(path);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so works only
    // in functions returning void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

// The name rule on its own, before the format tests rely on it: control characters become spaces,
// the ends are trimmed, and a name left with nothing to show, or that is just "untitled" in any
// case, becomes no name.
TEST(PaletteFileNameRule, Table)
{
    struct Row {
        const char* label;
        std::optional<QString> in;
        std::optional<QString> out;
    };
    // The literal "Sea\x07" "Foam" is split on purpose: a hex escape takes as many hex digits as
    // follow, so joined up it would swallow the F of Foam.
    const Row rows[] = {
        {"absent", std::nullopt, std::nullopt},
        {"plain", "Teal", "Teal"},
        {"trimmed", "  Teal \n", "Teal"},
        {"empty", "", std::nullopt},
        {"only spaces and controls", QString(" \t\x01\u200B "), std::nullopt},
        {"untitled any case", "uNtItLeD", std::nullopt},
        {"untitled with spaces", " Untitled ", std::nullopt},
        {"untitled inside a longer name", "Untitled 2", "Untitled 2"},
        {"controls become spaces",
         QString("Sea\x07"
                 "Foam"),
         "Sea Foam"},
        // Format characters are part of what a name says: joiners build emoji
        // sequences, a soft hyphen marks where a long name may break.
        {"format character kept", QString("Sea\u00ADFoam"), QString("Sea\u00ADFoam")},
        {"astral format character kept", QString("A") + QString::fromUcs4(U"\U000E0001") + "B",
         QString("A") + QString::fromUcs4(U"\U000E0001") + "B"},
        {"joined emoji kept whole", QString::fromUcs4(U"\U0001F469\u200D\U0001F469\u200D\U0001F467"),
         QString::fromUcs4(U"\U0001F469\u200D\U0001F469\u200D\U0001F467")},
        {"non-joiner kept", QString("Ro\u200Cse"), QString("Ro\u200Cse")},
        {"only format characters and spaces", QString(" \u200D\u200B "), std::nullopt},
        {"newline inside", "Sea\nFoam", "Sea Foam"},
        {"emoji kept", QString::fromUcs4(U"Fire \U0001F525"), QString::fromUcs4(U"Fire \U0001F525")},
    };
    // Comparing the optionals keeps an absent name apart from an empty one: a result of "" where
    // nullopt is expected is a failure.
    for (const Row& row : rows)
        EXPECT_EQ(PaletteFile::kept(row.in), row.out) << row.label;
}

TEST(PaletteFileTest, ReadableExtensions)
{
    // Lower case and without dots. Stylesheet extensions are not in this set, although readNamed
    // reads such files too.
    EXPECT_EQ(PaletteFile::readableExtensions(), QSet<QString>({"ase", "aco", "gpl", "clr"}));
}

// --- Adobe Swatch Exchange -------------------------------------------------

TEST(PaletteFileAse, ReadsEveryModelAndFlattensGroups)
{
    // The header count includes group markers: group start, two colours, group end and two more
    // colours make 6 blocks, of which 4 give swatches.
    const QByteArray file = aseHeader(6) + aseGroup(0xC001, "Group") + aseColor("Red", "RGB ", {1, 0, 0}) +
                            aseColor("Grey", "Gray", {0.5f}) + aseGroup(0xC002, "") +
                            aseColor("", "LAB ", {1, 0, 0}) + aseColor("Ink", "CMYK", {0, 1, 1, 0});
    const auto swatches = PaletteFile::ase(file);
    ASSERT_TRUE(swatches);
    ASSERT_EQ(swatches->size(), 4);
    EXPECT_EQ(names(*swatches), QStringList({"Red", "Grey", "<none>", "Ink"}));
    expectColor((*swatches)[0].color, {1, 0, 0, 1});
    expectColor((*swatches)[1].color, {0.5, 0.5, 0.5, 1});
    // ASE stores L as a fraction, so 1 means L* 100, which is white. The conversion lands a hair
    // below 1 in red, hence the wider tolerance.
    expectColor((*swatches)[2].color, {0.99999998, 1, 1, 1}, 1e-7);
    // The expected colour comes from the same shared CMYK space that the application offers, so no
    // channel values of a particular profile are fixed in the test.
    const auto ink = ColorProfiles::shared().cmykSpace().sRGBFromCMYK(0, 1, 1, 0);
    ASSERT_TRUE(ink);
    expectColor((*swatches)[3].color, {(*ink)[0], (*ink)[1], (*ink)[2], 1});
}

// With a and b at 0 the result must be a neutral grey. For L 0.5, L* is 50, so Y = ((50 + 16) /
// 116)^3 = 0.1842, and the sRGB curve gives 1.055 * 0.1842^(1/2.4) - 0.055 = 0.46633.
TEST(PaletteFileAse, LabValues)
{
    struct Row {
        float L;
        double grey;
    };
    for (const Row& row : {Row{0.5f, 0.46633}, Row{0.0f, 0.0}}) {
        const auto swatches = PaletteFile::ase(aseHeader(1) + aseColor("x", "LAB ", {row.L, 0, 0}));
        ASSERT_TRUE(swatches);
        expectColor(swatches->first().color, {row.grey, row.grey, row.grey, 1}, 1e-5);
    }
}

TEST(PaletteFileAse, RGBOutsideTheGamutIsKeptAndCMYKIsClamped)
{
    // The RGB values chosen are exact in a 32-bit float, so they come back unchanged within the
    // tight default tolerance.
    const auto swatches = PaletteFile::ase(aseHeader(2) + aseColor("Wide", "RGB ", {1.5f, -0.25f, 0.5f}) +
                                           aseColor("Over", "CMYK", {2, -1, 0.5f, 0}));
    ASSERT_TRUE(swatches);
    expectColor((*swatches)[0].color, {1.5, -0.25, 0.5, 1});
    // Each ink is limited to 0..1 before conversion: (2, -1, 0.5, 0) becomes (1, 0, 0.5, 0).
    const auto clamped = ColorProfiles::shared().cmykSpace().sRGBFromCMYK(1, 0, 0.5, 0);
    ASSERT_TRUE(clamped);
    expectColor((*swatches)[1].color, {(*clamped)[0], (*clamped)[1], (*clamped)[2], 1});
}

// A float block can hold NaN or infinity; such an entry is unreadable and the
// entries around it still read.
TEST(PaletteFileAse, ValuesThatAreNotFiniteMakeTheEntryUnreadable)
{
    // Each model appears with a bad value, and CMYK has one in the first and one in the last
    // channel, so a check of a single channel would not pass. The good entry stands last to show
    // that the six before it were stepped over correctly.
    const QByteArray file = aseHeader(7) + aseColor("nan", "RGB ", {qnan, 0, 0}) +
                            aseColor("inf", "RGB ", {0, qinf, 0}) + aseColor("grey", "Gray", {-qinf}) +
                            aseColor("lab", "LAB ", {qnan, 0, 0}) + aseColor("ink", "CMYK", {0, 0, 0, qnan}) +
                            aseColor("ink2", "CMYK", {qinf, 0, 0, 0}) + aseColor("Kept", "RGB ", {0, 0, 1});
    const auto swatches = PaletteFile::ase(file);
    ASSERT_TRUE(swatches);
    EXPECT_EQ(names(*swatches), QStringList({"Kept"}));
    // When no entry is readable the reader returns nothing, not an empty list.
    EXPECT_FALSE(PaletteFile::ase(aseHeader(1) + aseColor("nan", "RGB ", {qnan, qnan, qnan})));
}

TEST(PaletteFileAse, NamesPassTheNameRule)
{
    // A name that the rule removes does not remove its swatch: all three colours stay, two of them
    // nameless.
    const auto swatches = PaletteFile::ase(aseHeader(3) + aseColor("UNTITLED", "Gray", {0}) +
                                           aseColor(QString(" \x01 "), "Gray", {0}) +
                                           aseColor(QString("Sea\tFoam"), "Gray", {0}));
    ASSERT_TRUE(swatches);
    EXPECT_EQ(names(*swatches), QStringList({"<none>", "<none>", "Sea Foam"}));
}

TEST(PaletteFileAse, UnknownModelIsSkippedAndTheNextBlockRead)
{
    // The model must match exactly, case included, so "rgb " is as unknown as "HSV ". The reader
    // has to move on by the block's length, since it can't know how many values an unknown model
    // holds.
    const auto swatches = PaletteFile::ase(aseHeader(3) + aseColor("a", "HSV ", {1, 2, 3}) +
                                           aseColor("b", "rgb ", {1, 1, 1}) + aseColor("c", "Gray", {1}));
    ASSERT_TRUE(swatches);
    EXPECT_EQ(names(*swatches), QStringList({"c"}));
}

TEST(PaletteFileAse, BlockCounts)
{
    // The header's count is an upper limit on the blocks read, not a promise: 1000 declared with 2
    // present gives 2, and 1 declared with 2 present gives 1.
    const QByteArray two = aseColor("a", "Gray", {0}) + aseColor("b", "Gray", {1});
    EXPECT_EQ(PaletteFile::ase(aseHeader(1000) + two)->size(), 2); // more than present
    EXPECT_EQ(PaletteFile::ase(aseHeader(1) + two)->size(), 1);    // fewer than present
    // A count of 0 leaves both colours unread, and a file of group markers has no swatch to give;
    // both end as nothing.
    EXPECT_FALSE(PaletteFile::ase(aseHeader(0) + two));
    EXPECT_FALSE(PaletteFile::ase(aseHeader(2) + aseGroup(0xC001, "g") + aseGroup(0xC002, "")));

    // The largest possible count must not be taken as an amount to read or allocate. The data
    // holds one block more than the limit, so the result shows the reader stopping at 100000
    // swatches and keeping those.
    QByteArray many = aseHeader(0xFFFFFFFF);
    const QByteArray block = aseColor("", "Gray", {0.25f});
    // Reserving once avoids repeated regrowth of the array during the 100001 appends.
    many.reserve(many.size() + block.size() * 100001);
    for (int i = 0; i < 100001; ++i)
        many.append(block);
    EXPECT_EQ(PaletteFile::ase(many)->size(), 100000);
}

TEST(PaletteFileAse, DamageKeepsWhatWasReadBefore)
{
    // The header already counts the third entry, so the reader does try to read the cut piece that
    // each round appends.
    const QByteArray good = aseHeader(3) + aseColor("a", "Gray", {0}) + aseColor("b", "Gray", {1});
    // The block is 2 bytes of type, 4 of length, 2 of name length, 4 of name with its terminator,
    // 4 of model, 12 of values and 2 of colour type. A cut at 4 thus falls in the length, 10 in
    // the name, 14 in the model, and 20 and 25 in the values.
    const QByteArray third = aseColor("c", "RGB ", {1, 0, 0});
    // Cut inside the third entry's values, its model, its name and its header.
    for (int cut : {4, 10, 14, 20, 25}) {
        const auto swatches = PaletteFile::ase(good + third.left(cut));
        ASSERT_TRUE(swatches) << cut;
        EXPECT_EQ(names(*swatches), QStringList({"a", "b"})) << cut;
    }
    // A block length past the end: the entry reads, then reading ends.
    QByteArray lying = aseHeader(2) + aseColor("a", "Gray", {0});
    // Byte 14 is the top byte of the first block's length: 12 bytes of file header plus 2 of block
    // type. Setting it to 0x7F claims about 2 GB. The entry's own fields are still present and
    // read, but there is no next block to find, so "b" is lost.
    lying[14] = char(0x7F);
    lying += aseColor("b", "Gray", {1});
    EXPECT_EQ(names(*PaletteFile::ase(lying)), QStringList({"a"}));
    // A name length past its block's end: the entry is not read.
    QByteArray name = aseHeader(1) + aseColor("Gray", "Gray", {0});
    // Byte 18 is the high byte of the name length: 12 of file header, 2 of type and 4 of block
    // length come before it. The name would then run to more than 32000 characters.
    name[18] = char(0x7F);
    EXPECT_FALSE(PaletteFile::ase(name));
}

TEST(PaletteFileAse, NotAnAseFile)
{
    // The header takes 12 bytes, so the 10-byte case ends inside the block count. Its length is
    // passed explicitly because the literal contains zero bytes, at which the plain constructor
    // would stop.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("ASE"), QByteArray("ASEF"), QByteArray("ASEF\0\1\0\0\0\0", 10),
          QByteArray("asef") + aseHeader(1).mid(4), QByteArray("GIMP Palette\n")})
        EXPECT_FALSE(PaletteFile::ase(bytes)) << bytes.toHex().toStdString();
}

// --- Photoshop colour swatches ---------------------------------------------

TEST(PaletteFileAco, ReadsEverySpace)
{
    // The first number of a record picks the space: 0 RGB, 1 HSB, 2 CMYK, 7 Lab, 8 grey. RGB and
    // HSB run to 65535, while Lab lightness and grey run to 10000.
    const QByteArray file = acoHeader(2, 6) + acoRecord2(0, 65535, 0, 32768, 0, "Red") +
                            acoRecord2(1, 0, 65535, 65535, 0, "Hue") +
                            acoRecord2(2, 65535, 0, 0, 65535, "Ink") +
                            acoRecord2(7, 10000, 0, 0, 0, "White") +
                            acoRecord2(8, 10000, 0, 0, 0, "Untitled") + acoRecord2(8, 0, 0, 0, 0, "Black");
    const auto swatches = PaletteFile::aco(file);
    ASSERT_TRUE(swatches);
    EXPECT_EQ(names(*swatches), QStringList({"Red", "Hue", "Ink", "White", "<none>", "Black"}));
    expectColor((*swatches)[0].color, {1, 0, 32768 / 65535.0, 1});
    expectColor((*swatches)[1].color, {1, 0, 0, 1});
    // ACO stores inks inverted, with 0 as full ink and 65535 as none, so the record (65535, 0, 0,
    // 65535) means cyan 0, magenta 1, yellow 1, black 0.
    const auto ink = ColorProfiles::shared().cmykSpace().sRGBFromCMYK(0, 1, 1, 0);
    expectColor((*swatches)[2].color, {(*ink)[0], (*ink)[1], (*ink)[2], 1});
    expectColor((*swatches)[3].color, {1, 1, 1, 1}, 1e-7);
    expectColor((*swatches)[4].color, {1, 1, 1, 1});
    expectColor((*swatches)[5].color, {0, 0, 0, 1});
}

TEST(PaletteFileAco, HueSectorsAndSignedLab)
{
    // HSB sectors: hue 1/3 is green, hue 1 wraps to red.
    const auto hsb = PaletteFile::aco(acoHeader(1, 2) + acoRecord(1, 21845, 65535, 65535, 0) +
                                      acoRecord(1, 65535, 65535, 65535, 0));
    ASSERT_TRUE(hsb);
    // 21845 is a third of 65535, which puts the hue at 120 degrees.
    expectColor((*hsb)[0].color, {0, 1, 0, 1}, 1e-4);
    expectColor((*hsb)[1].color, {1, 0, 0, 1});
    // Lab a* and b* are signed: L 50, a -20 is a green-grey, not a clamped red.
    const auto lab = PaletteFile::aco(acoHeader(1, 1) + acoRecord(7, 5000, quint16(-2000), 0, 0));
    ASSERT_TRUE(lab);
    // L and a* are stored times 100, so 5000 is 50 and -2000 is -20. Read as unsigned, -2000 would
    // be 63536, an a* of 635, and red would far exceed green. Comparing the two channels is enough
    // to catch that.
    EXPECT_GT((*lab)[0].color.g, (*lab)[0].color.r);
}

TEST(PaletteFileAco, VersionsAndSections)
{
    // Version 1 has no names; the version-2 section after it gives them.
    const QByteArray v1 = acoHeader(1, 1) + acoRecord(0, 0, 0, 65535, 0);
    // Both sections describe the same colour, so a result of exactly one swatch also shows that
    // the second section replaces the first and is not appended to it.
    const QByteArray both = v1 + acoHeader(2, 1) + acoRecord2(0, 0, 0, 65535, 0, "Blue");
    const auto swatches = PaletteFile::aco(both);
    ASSERT_TRUE(swatches);
    EXPECT_EQ(names(*swatches), QStringList({"Blue"}));
    EXPECT_EQ(names(*PaletteFile::aco(v1)), QStringList({"<none>"}));
    // A second section that is damaged, shorter or not version 2 leaves the first.
    for (const QByteArray& after : {acoHeader(2, 1) + acoRecord(0, 0, 0, 65535, 0).left(6),
                                    acoHeader(3, 1) + acoRecord2(0, 0, 0, 65535, 0, "Blue"),
                                    acoHeader(2, 0), QByteArray("\0\2", 2)}) {
        // The sections tried are a record cut to 6 of its 10 colour bytes, an unsupported version,
        // a count of 0 and a header that ends after its version. In each case the nameless version
        // 1 swatch must survive.
        const auto first = PaletteFile::aco(v1 + after);
        ASSERT_TRUE(first);
        EXPECT_EQ(names(*first), QStringList({"<none>"})) << after.toHex().toStdString();
    }

    // For the first section there is nothing to fall back on, so a version other than 1 or 2, a
    // header shorter than 4 bytes or a count of 0 makes the whole file unreadable.
    EXPECT_FALSE(PaletteFile::aco(acoHeader(3, 1) + acoRecord(0, 0, 0, 0, 0)));
    EXPECT_FALSE(PaletteFile::aco(acoHeader(0, 1) + acoRecord(0, 0, 0, 0, 0)));
    EXPECT_FALSE(PaletteFile::aco(QByteArray("\0\1\0", 3)));
    EXPECT_FALSE(PaletteFile::aco(acoHeader(1, 0)));
    // Unreadable spaces are skipped.
    EXPECT_FALSE(PaletteFile::aco(acoHeader(1, 2) + acoRecord(3, 0, 0, 0, 0) + acoRecord(9, 0, 0, 0, 0)));
}

TEST(PaletteFileAco, DamageKeepsWhatWasReadBefore)
{
    // The header counts three records, so the reader expects the one that is cut. The cut at 12
    // leaves all 10 colour bytes but only half of the 4-byte name length, and the record is
    // dropped.
    const QByteArray file =
        acoHeader(2, 3) + acoRecord2(8, 0, 0, 0, 0, "a") + acoRecord2(8, 10000, 0, 0, 0, "b");
    for (int cut : {0, 6, 12}) {
        const auto swatches = PaletteFile::aco(file + acoRecord2(0, 1, 1, 1, 0, "c").left(cut));
        ASSERT_TRUE(swatches);
        EXPECT_EQ(names(*swatches), QStringList({"a", "b"})) << cut;
    }
    // A name length past the end: the record reads without a name.
    QByteArray lying = acoHeader(2, 1) + acoRecord(8, 0, 0, 0, 0);
    // Here the name length is complete but claims 4294967295 units with no bytes behind it. Unlike
    // a cut length field, this costs the record its name and not its colour.
    u32(lying, 0xFFFFFFFF);
    EXPECT_EQ(names(*PaletteFile::aco(lying)), QStringList({"<none>"}));
}

// --- GIMP palette ------------------------------------------------------------

TEST(PaletteFileGpl, ReadsTheExample)
{
    // Numbers may be padded with several spaces, and the name is what follows the blanks after the
    // third number. The name, column and comment lines give no swatches.
    const auto swatches = PaletteFile::gpl("GIMP Palette\nName: Fruit\nColumns: 4\n# comment\n"
                                           "255 128   0\tOrange\n");
    ASSERT_TRUE(swatches);
    ASSERT_EQ(swatches->size(), 1);
    EXPECT_EQ(swatches->first().name, QString("Orange"));
    expectColor(swatches->first().color, {1, 128 / 255.0, 0, 1});
}

TEST(PaletteFileGpl, Lines)
{
    struct Row {
        const char* label;
        const char* line;
        std::optional<QString> name; // "<skip>" when the line gives no swatch
    };
    // The numbers take plain digits only, without a sign, up to 255, and a blank or the line's end
    // must follow the third. The 20-digit number exceeds the 64-bit range, so it must count as
    // unreadable and not wrap to a small value.
    const Row rows[] = {
        {"number above 255", "256 0 0 Too much", "<skip>"},
        {"two numbers", "10 20", "<skip>"},
        {"third number runs into a letter", "1 2 3x", "<skip>"},
        {"minus sign", "-1 2 3 Minus", "<skip>"},
        {"plus sign", "+1 2 3", "<skip>"},
        {"too long for 64 bits", "99999999999999999999 0 0", "<skip>"},
        {"three zeros", "0 0 0", std::nullopt},
        {"tab separated", "1\t2\t3\tTabbed", "Tabbed"},
        {"leading blanks", "  \t 1 2 3 Indented  ", "Indented"},
        {"leading zeros", "0001 002 255 Padded", "Padded"},
        {"no space before the name is not a swatch", "1 2 3Name", "<skip>"},
        {"commented", "# 1 2 3", "<skip>"},
        {"name with tab inside", "1 2 3 Sea\tFoam", "Sea Foam"},
        {"untitled", "1 2 3 untitled", std::nullopt},
    };
    for (const Row& row : rows) {
        // Each line is the only one after the header, so a line that gives no swatch leaves the
        // file without any and the reader returns nothing.
        const auto swatches = PaletteFile::gpl(QByteArray("GIMP Palette\n") + row.line + "\n");
        // An empty optional is not equal to the marker, so rows expecting a swatch without a name
        // take the other branch.
        if (row.name == QString("<skip>")) {
            EXPECT_FALSE(swatches) << row.label;
        } else {
            ASSERT_TRUE(swatches) << row.label;
            EXPECT_EQ(swatches->first().name, row.name) << row.label;
        }
    }
}

TEST(PaletteFileGpl, EncodingsLineEndsAndHeader)
{
    // Starts with a UTF-8 byte order mark, which must not hide the header. A ends with CR LF, B
    // with a lone CR, C with LF, and D with the end of the file.
    const auto crlf = PaletteFile::gpl("\xEF\xBB\xBFGIMP Palette\r\n\r\n1 2 3 A\r\n4 5 6 B\r7 8 9 C\n"
                                       "10 11 12 D");
    ASSERT_TRUE(crlf);
    EXPECT_EQ(names(*crlf), QStringList({"A", "B", "C", "D"}));
    // Only CR and LF end a line: the other Unicode line ends, VT and FF are
    // part of a name (the name rule makes the controls spaces).
    const auto separators = PaletteFile::gpl(
        QString::fromUtf16(u"GIMP Palette\n1 2 3 A\u2028a\n4 5 6 B\u2029b\n7 8 9 C\u0085c\n1 1 1 D\x0C"
                           u"9 9 9")
            .toUtf8());
    ASSERT_TRUE(separators);
    // U+2028 and U+2029 are not control characters and stay in the name, while U+0085 and the form
    // feed are and turn into spaces. "9 9 9" after the form feed therefore belongs to D and is no
    // swatch of its own.
    EXPECT_EQ(names(*separators), QStringList({QString::fromUtf16(u"A\u2028a"),
                                               QString::fromUtf16(u"B\u2029b"), "C c", "D 9 9 9"}));
    // With U+2028 not ending the line, the whole text is one header line and no swatch line is
    // left.
    EXPECT_FALSE(PaletteFile::gpl(QString::fromUtf16(u"GIMP Palette\u20281 2 3 A").toUtf8()));
    // Not UTF-8: read one character a byte.
    const auto latin = PaletteFile::gpl("GIMP Palette\n1 2 3 Caf\xE9\n");
    ASSERT_TRUE(latin);
    EXPECT_EQ(latin->first().name, QString::fromUtf16(u"Café"));
    // Empty lines before the header are dropped; the header must start the line.
    EXPECT_TRUE(PaletteFile::gpl("\n\nGIMP Palette v2\n1 2 3\n"));
    // The header is matched with case and from the first column, though more text may follow it,
    // as "v2" does above. A good header without a swatch line still gives nothing.
    EXPECT_FALSE(PaletteFile::gpl(" GIMP Palette\n1 2 3\n"));
    EXPECT_FALSE(PaletteFile::gpl("gimp palette\n1 2 3\n"));
    EXPECT_FALSE(PaletteFile::gpl("GIMP Palette\nName: none\n"));
    EXPECT_FALSE(PaletteFile::gpl(""));
    EXPECT_FALSE(PaletteFile::gpl("1 2 3\nGIMP Palette\n"));
}

// Each line is read in its own encoding: UTF-8 where it is valid UTF-8, else
// one character a byte, Windows-1252 where it has one (’ and €), Latin-1
// where it has none; one line of another encoding garbles no other.
TEST(PaletteFileGpl, EachLineIsReadInItsOwnEncoding)
{
    struct Row {
        QByteArray line;
        const char16_t* name;
    };
    // In the last row 0xC3 is followed by an A, which is invalid UTF-8. The choice is made for the
    // whole line, so the bytes E6 97 A5 after it, valid on their own, also come out as three
    // characters.
    const Row rows[] = {
        {"1 2 3 \xC3\x86r\xC3\xB8 \xE6\x97\xA5\xE6\xB2\xA1", u"Ærø 日没"},
        {"1 2 3 Caf\xE9", u"Café"},
        {"1 2 3 Don\x92t", u"Don’t"},
        {"1 2 3 \x80uro", u"€uro"},
        {"1 2 3 \x84quoted\x93 \x85", u"„quoted“ …"},
        // Bytes Windows-1252 leaves undefined are Latin-1's controls: spaces by the name rule.
        {"1 2 3 A\x81" "B", u"A B"},
        // A lead byte without its continuation makes the line single-byte.
        {"1 2 3 \xC3" "A \xE6\x97\xA5", u"ÃA æ—¥"},
    };
    // The name line holds a lone 0xA9, which is not valid UTF-8, so header lines go through the
    // same choice of encoding as swatch lines.
    QByteArray all("GIMP Palette\nName: Mixed \xA9\n");
    QStringList expected;
    for (const Row& row : rows) {
        const auto one = PaletteFile::gpl("GIMP Palette\n" + row.line + "\n");
        ASSERT_TRUE(one) << row.line.toStdString();
        EXPECT_EQ(one->first().name, QString::fromUtf16(row.name)) << row.line.toStdString();
        // The same lines are gathered into one file, mixing UTF-8 and single-byte lines. A reader
        // that settled on one encoding for the file would get some of these names wrong.
        all += row.line + "\n";
        expected << QString::fromUtf16(row.name);
    }
    // All in one file, each line as it reads alone.
    PaletteFile::Document document;
    const auto mixed = PaletteFile::gplDocument(all, document);
    ASSERT_TRUE(mixed);
    EXPECT_EQ(names(*mixed), expected);
    EXPECT_EQ(document.name, QString::fromUtf8("Mixed ©"));
    // Each byte read one a character has its byte back, and UTF-8 none.
    for (int b = 0x80; b <= 0xFF; ++b) {
        const QByteArray byte(1, char(b));
        const QString read = PaletteFile::decodeLine(byte);
        // A single byte from 0x80 up is never valid UTF-8 by itself, so decodeLine takes the
        // single-byte path for all 128 values. Stops on a wrong size, as the encoding back would
        // then mean nothing.
        ASSERT_EQ(read.size(), 1) << b;
        EXPECT_EQ(PaletteFile::encodeSingleByte(read), byte) << b;
    }
    EXPECT_FALSE(PaletteFile::encodeSingleByte(u"日"));
    // The bytes would be C3 A9, which decodeLine takes as valid UTF-8. Encoding refuses text that
    // would not read back as itself, so a caller must handle an empty result even when each
    // character has a byte.
    EXPECT_FALSE(PaletteFile::encodeSingleByte(QString::fromUtf8("Ã©"))); // would read as "é"
}

// --- Colour lists --------------------------------------------------------------

TEST(PaletteFileClr, KeysPassTheNameRule)
{
    // The list is passed on as its serialised bytes, so the reader goes through the same parsing
    // as for a file. The half-transparent green shows that alpha is kept.
    ColorList list("x");
    list.setColor({1, 0, 0, 1}, "Untitled");
    list.setColor({0, 1, 0, 0.5}, " Green\n");
    const auto swatches = PaletteFile::clr(list.data());
    ASSERT_TRUE(swatches);
    EXPECT_EQ(names(*swatches), QStringList({"<none>", "Green"}));
    EXPECT_EQ((*swatches)[1].color, TvColor(0, 1, 0, 0.5));
    // A valid list without colours gives nothing, the same answer as for bytes that are no list.
    // Stylesheets differ: there an empty list is returned.
    EXPECT_FALSE(PaletteFile::clr(ColorList("empty").data()));
    EXPECT_FALSE(PaletteFile::clr("not a list"));
}

// --- By extension --------------------------------------------------------------

TEST(PaletteFileReadNamed, PicksTheReaderByExtension)
{
    ColorList list("x");
    list.setColor({0, 0, 1, 1}, "Blue");
    struct Row {
        const char* file;
        QByteArray bytes;
        std::optional<QString> firstName;
    };
    // The last extension decides, in any case, and the content is not used to guess: GIMP text
    // named .ase goes to the ASE reader and fails, and good ASE bytes without an extension are not
    // tried.
    const Row rows[] = {
        {"a.ase", aseHeader(1) + aseColor("Ase", "Gray", {0}), "Ase"},
        {"b.ASE", aseHeader(1) + aseColor("Capital", "Gray", {0}), "Capital"},
        {"c.aco", acoHeader(2, 1) + acoRecord2(8, 0, 0, 0, 0, "Aco"), "Aco"},
        {"d.Gpl", "GIMP Palette\n1 2 3 Gpl\n", "Gpl"},
        {"e.clr", list.data(), "Blue"},
        {"f.txt", "GIMP Palette\n1 2 3 Gpl\n", std::nullopt},
        {"g", aseHeader(1) + aseColor("Ase", "Gray", {0}), std::nullopt},
        {"h.ase", "GIMP Palette\n1 2 3 Gpl\n", std::nullopt},
        {"i.tar.gpl", "GIMP Palette\n1 2 3 Last\n", "Last"},
    };
    for (const Row& row : rows) {
        const auto swatches = PaletteFile::readNamed(writeFile(row.file, row.bytes));
        if (row.firstName) {
            ASSERT_TRUE(swatches) << row.file;
            EXPECT_EQ(swatches->first().name, row.firstName) << row.file;
        } else {
            EXPECT_FALSE(swatches) << row.file;
        }
    }
    EXPECT_FALSE(PaletteFile::readNamed(QDir(TestSupport::homeDir()).filePath("missing.ase")));
    // mkdir returns false for a folder that already exists, so the home folder must not hold it
    // yet. The assertion makes sure the next check meets a real folder with a readable extension
    // and not just a missing path.
    ASSERT_TRUE(QDir(TestSupport::homeDir()).mkdir("folder.gpl"));
    EXPECT_FALSE(PaletteFile::readNamed(QDir(TestSupport::homeDir()).filePath("folder.gpl")));
}

TEST(PaletteFileReadNamed, RealColourList)
{
    const auto swatches = PaletteFile::readNamed(TestSupport::dataPath("clr/Apple Logo.clr"));
    ASSERT_TRUE(swatches);
    EXPECT_EQ(names(*swatches), QStringList({"Green", "Yellow", "Orange", "Red", "Purple", "Blue"}));
}

TEST(PaletteFileReadNamed, Stylesheets)
{
    const auto named = PaletteFile::readNamed(writeFile("theme.SCSS", "$brand: #ff0000;\n$ink: rgb(0 0 255);\n"));
    ASSERT_TRUE(named);
    // The variables $brand and $ink lose their sign and gain a capital. The upper-case extension
    // also has to find the stylesheet reader.
    EXPECT_EQ(names(*named), QStringList({"Brand", "Ink"}));
    EXPECT_EQ(named->at(0).color, TvColor(1, 0, 0, 1));

    // A stylesheet without colours is an empty list, not nothing.
    const auto empty = PaletteFile::readNamed(writeFile("plain.css", "body { margin: 0; }\n"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());

    // Not UTF-8, or larger than the reader takes: nothing.
    EXPECT_FALSE(PaletteFile::readNamed(writeFile("bad.less", QByteArray("@a: #fff; \xff\xfe\n"))));
    // Spaces are valid UTF-8, and a sheet without colours would give an empty list, so getting
    // nothing here can come only from the size limit, passed by a single byte.
    EXPECT_FALSE(PaletteFile::readNamed(writeFile("huge.css", QByteArray(Stylesheet::maxBytes + 1, ' '))));
}

// A file written by an independent tool in the usual layout: six colours
// unnamed, then again with their names.
TEST(PaletteFileAco, TheNamedSectionOfATwoSectionFileIsRead)
{
    const auto swatches = PaletteFile::readNamed(TestSupport::dataPath(QStringLiteral("palettes/v1v2.aco")));
    ASSERT_TRUE(swatches);
    EXPECT_EQ(names(*swatches), QStringList({QString::fromUtf8("RGB 16-bit Ærø"), "HSB", "CMYK cyan", "Lab",
                                             "Gray 50", QString::fromUtf8("Rocket 🚀")}));
    // These 16-bit values don't fit 8 bits, so the tight tolerance would expose a reader that
    // dropped the low byte: 0x1234 / 65535 is 0.0711, while 0x12 / 255 is 0.0706.
    expectColor((*swatches)[0].color, {0x1234 / 65535.0, 0x8001 / 65535.0, 0xfffe / 65535.0, 1});
    expectColor((*swatches)[4].color, {0.5, 0.5, 0.5, 1});
}

// --- What a file held beyond its swatches ----------------------------------------

TEST(PaletteFileDocument, AseKeepsModelsTypesAndGroups)
{
    PaletteFile::Document document;
    const QByteArray file = readAll(TestSupport::dataPath(QStringLiteral("palettes/mixed.ase")));
    const auto swatches = PaletteFile::aseDocument(file, document);
    ASSERT_TRUE(swatches);
    ASSERT_EQ(document.kind, PaletteFile::Document::Kind::ase);
    // Records run parallel to the swatches, one each in the same order, so an index into one is
    // valid for the other. The loop below depends on it.
    ASSERT_EQ(document.records.size(), swatches->size());
    ASSERT_EQ(document.groups.size(), 1);
    EXPECT_TRUE(document.groups[0].start.startsWith(QByteArray::fromHex("c001")));
    // Group markers are kept as raw blocks. The end marker is just its type, C002, and a length of
    // 0, six bytes in all.
    EXPECT_EQ(document.groups[0].end, QByteArray::fromHex("c00200000000"));
    struct Row {
        const char* held;
        const char* model;
        quint16 type;
        qsizetype group;
    };
    // The last column is an index into document.groups, with -1 for a colour outside any group.
    // The model is checked as the first bytes after the name.
    const Row rows[] = {{"Precise", "RGB ", 2, 0}, {"Global spot", "RGB ", 1, 0}, {"Global", "RGB ", 0, 0},
                        {"Grey half", "Gray", 2, -1}, {"Cyan ink", "CMYK", 2, -1}, {"Lab mid", "LAB ", 2, -1}};
    for (qsizetype i = 0; i < qsizetype(std::size(rows)); ++i) {
        const auto& record = document.records[i];
        EXPECT_EQ(record.heldName, QString::fromUtf8(rows[i].held)) << i;
        EXPECT_TRUE(record.afterName.startsWith(rows[i].model)) << i;
        EXPECT_EQ(record.type, rows[i].type) << i;
        EXPECT_EQ(record.group, rows[i].group) << i;
        EXPECT_EQ(record.color, (*swatches)[i].color) << i;
    }
    // Each record's block is the file's own bytes.
    qsizetype found = 0;
    // contains gives true or false, so each record adds at most 1, and the sum equals the record
    // count only if no block was altered or rebuilt.
    for (const auto& record : document.records)
        found += file.contains(record.block);
    EXPECT_EQ(found, document.records.size());
    // Every name is written back as the file held it: the repeated Sky too
    // (ASE holds names met again), and the name with a line break.
    EXPECT_EQ(PaletteFile::namesChanged(document), 0);
}

// Blanks part a GIMP name from the numbers before it; those at its end are
// the name's own, which the file holds and a save to another format keeps.
TEST(PaletteFileDocument, GplHoldsTheBlanksAtANamesEnd)
{
    struct Row {
        const char* line;
        const char* held;
        std::optional<QString> name;
    };
    const Row rows[] = {
        {"1 2 3 padded  ", "padded  ", "padded"},
        {"  1 2 3\t  padded \t", "padded \t", "padded"},
        {"1 2 3   ", "", std::nullopt},
        {"1 2 3\xE3\x80\x80wide\xE3\x80\x80", "wide\xE3\x80\x80", "wide"},
        {"1 2 3 Sea Foam", "Sea Foam", "Sea Foam"},
    };
    // held is the name before the name rule, and name the result after it. The ideographic space
    // E3 80 80 counts as a blank too: it parts the name from the numbers, and at the end it is
    // held but trimmed from the name. The CR LF belongs to neither.
    for (const Row& row : rows) {
        const auto opened = PaletteFile::readBytes(QByteArray("GIMP Palette\n") + row.line + "\r\n", "gpl");
        ASSERT_TRUE(opened) << row.line;
        EXPECT_EQ(opened->held, QStringList({QString::fromUtf8(row.held)})) << row.line;
        EXPECT_EQ(opened->swatches[0].name, row.name) << row.line;
        EXPECT_EQ(opened->document.records[0].line, QString::fromUtf8(row.line)) << row.line;
    }
}

TEST(PaletteFileDocument, GplKeepsItsHeaderAndEveryLine)
{
    const QByteArray file = QString::fromUtf8("GIMP Palette\nName: Sunset Ærø 日没\nColumns: 4\n# by hand\n"
                                              "255 128   0 Orange\n# second row\n 10\t200 3\tMoss\n"
                                              "not a swatch\n  0   0 255\n# end\n")
                                .toUtf8();
    PaletteFile::Document document;
    const auto swatches = PaletteFile::gplDocument(file, document);
    ASSERT_TRUE(swatches);
    EXPECT_EQ(document.kind, PaletteFile::Document::Kind::gpl);
    EXPECT_EQ(document.firstLine, "GIMP Palette");
    EXPECT_EQ(document.name, QString::fromUtf8("Sunset Ærø 日没"));
    // The header list starts after the first line and ends before the first swatch line. The Name
    // line stays there in full although its value is also in document.name.
    EXPECT_EQ(document.header, QStringList({QString::fromUtf8("Name: Sunset Ærø 日没"), "Columns: 4", "# by hand"}));
    ASSERT_EQ(document.records.size(), 3);
    EXPECT_EQ(document.records[0].line, "255 128   0 Orange");
    // A line that is no swatch goes with the next record, or into linesAfter when none follows.
    // First line, header, each record's linesBefore and line, then linesAfter give the file's
    // lines in their order without loss.
    EXPECT_EQ(document.records[1].linesBefore, QStringList({"# second row"}));
    EXPECT_EQ(document.records[1].line, " 10\t200 3\tMoss");
    EXPECT_EQ(document.records[2].linesBefore, QStringList({"not a swatch"}));
    EXPECT_EQ(document.linesAfter, QStringList({"# end"}));
    EXPECT_EQ(PaletteFile::namesChanged(document), 0);
}

TEST(PaletteFileDocument, ReadDocumentGivesTheDigestOfTheBytes)
{
    const QByteArray bytes("GIMP Palette\n1 2 3 A\n1 2 3 A\n");
    const QString path = writeFile(QStringLiteral("digest.gpl"), bytes);
    const auto opened = PaletteFile::readDocument(path);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->digest, PaletteFile::digest(bytes));
    // One more newline changes no swatch but must change the digest, because the digest covers the
    // bytes and not what was read from them.
    EXPECT_NE(opened->digest, PaletteFile::digest(bytes + "\n"));
    EXPECT_EQ(opened->swatches.size(), 2);
    EXPECT_EQ(opened->namesChanged, 0); // GPL holds the second A as it is
    EXPECT_EQ(opened->held, QStringList({"A", "A"}));
    // A Photoshop file goes to a colour list, which numbers the second A apart.
    const QByteArray twice = acoHeader(2, 2) + acoRecord2(0, 1, 2, 3, 0, QStringLiteral("A")) +
                             acoRecord2(0, 1, 2, 3, 0, QStringLiteral("A"));
    const auto aco = PaletteFile::readBytes(twice, QStringLiteral("aco"));
    ASSERT_TRUE(aco);
    // namesChanged counts names that the save format can't hold as they are. held still shows both
    // names as they stood in the file, so the numbering does not alter what was read.
    EXPECT_EQ(aco->namesChanged, 1);
    EXPECT_EQ(aco->held, QStringList({"A", "A"}));
}

// Groups as read: one within another, and an empty one kept whole among the
// blocks not read, where it stood.
TEST(PaletteFileDocument, AseKeepsNestedAndEmptyGroups)
{
    const QByteArray empty = aseGroup(0xC001, "Empty") + aseGroup(0xC002, "");
    // Nine blocks: the starts of Outer and Inner, the Empty pair, the colours A, B and C, and two
    // group ends.
    const QByteArray file = aseHeader(9) + aseGroup(0xC001, "Outer") + aseColor("A", "RGB ", {1, 0, 0}) +
                            aseGroup(0xC001, "Inner") + empty + aseColor("B", "Gray", {0.5f}) +
                            aseGroup(0xC002, "") + aseGroup(0xC002, "") + aseColor("C", "RGB ", {0, 1, 0});
    PaletteFile::Document document;
    const auto swatches = PaletteFile::aseDocument(file, document);
    ASSERT_TRUE(swatches);
    // Empty does not count as a group, so the two entries are Outer at 0 and Inner at 1. parent is
    // an index into the same list, -1 at the top level.
    ASSERT_EQ(document.groups.size(), 2);
    EXPECT_EQ(document.groups[0].parent, -1);
    EXPECT_EQ(document.groups[1].parent, 0);
    EXPECT_EQ(document.records[0].group, 0);
    EXPECT_EQ(document.records[1].group, 1);
    // Both markers of Empty are held with B, the next colour read, so writing the blocks in front
    // of B puts the empty group back inside Inner.
    EXPECT_EQ(document.records[1].blocksBefore,
              QList<QByteArray>({aseGroup(0xC001, "Empty"), aseGroup(0xC002, "")}));
    // C follows both end markers, so the reader has returned to the top level. An end marker
    // closes the innermost open group.
    EXPECT_EQ(document.records[2].group, -1);
    EXPECT_FALSE(document.partial);
}

// An entry's name and values are read within its block; reading that
// stops before the end of the file is told (the fixture was written by an
// independent tool: a name length runs past its block, and a later model is
// not ASCII).
TEST(PaletteFileDocument, AnEntryIsReadWithinItsBlockAndAPartReadIsTold)
{
    const QByteArray damaged = readAll(TestSupport::dataPath(QStringLiteral("palettes/overlong-name.ase")));
    PaletteFile::Document document;
    const auto swatches = PaletteFile::aseDocument(damaged, document);
    ASSERT_TRUE(swatches);
    EXPECT_EQ(swatches->size(), 8);
    EXPECT_TRUE(document.partial);

    // A name running past its block takes nothing of the next block.
    QByteArray overlong = aseColor("Ab", "RGB ", {1, 0, 0});
    // Without a file header the name length sits at bytes 6 and 7. 40 characters need 80 bytes,
    // more than the whole block, but the block's own length is still right, so the reader can step
    // over it to Next.
    overlong[7] = char(40); // name length
    const QByteArray next = aseColor("Next", "Gray", {0.5f});
    const auto read = PaletteFile::aseDocument(aseHeader(2) + overlong + next, document);
    ASSERT_TRUE(read);
    EXPECT_EQ(names(*read), QStringList({"Next"}));
    // The entry that could not be read is kept byte for byte with the record after it. The
    // document was used for the damaged file before, so this also shows that a new read replaces
    // the old records.
    EXPECT_EQ(document.records[0].blocksBefore, QList<QByteArray>({overlong}));
    // A skipped entry does not make the read partial, since reading still reached the end of the
    // file. The flag was true from the earlier read, so each read has to set it afresh.
    EXPECT_FALSE(document.partial);

    const QByteArray whole = aseHeader(1) + aseColor("A", "Gray", {0.5f});
    ASSERT_TRUE(PaletteFile::aseDocument(whole, document));
    EXPECT_FALSE(document.partial);
    // Bytes past the blocks the header counts, or a block cut by the end.
    ASSERT_TRUE(PaletteFile::aseDocument(whole + "junk", document));
    EXPECT_TRUE(document.partial);
    ASSERT_TRUE(PaletteFile::aseDocument(
        aseHeader(2) + aseColor("A", "Gray", {0.5f}) + aseGroup(0xC001, "G").left(9), document));
    EXPECT_TRUE(document.partial);
}
