/*
 * Checks how RGB and CMYK working spaces are listed, chosen and used for conversion. Small CMYK
 * profiles are built in memory with Little CMS and written to temporary folders, which gives the
 * scan known names, duplicates and broken files; other checks read Ghostscript's installed
 * profiles. The selection tests make their own ColorProfiles objects, so their choices do not
 * reach the shared one. An unknown name falls back to the default, and the folders are scanned
 * only when a list or a named profile calls for it.
 */
#include "Model/TvColor.h"
#include "Model/ColorProfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <lcms2.h>

namespace {

const QString realCMYKProfile = QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");

// Naive CMYK <-> Lab sampled into CLUTs, enough for a valid output profile.
cmsInt32Number cmykToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void*)
{
    // Lightness from K alone, neutral a and b.
    out[0] = cmsUInt16Number(65535 - in[3]);
    out[1] = out[2] = 32768;
    // Little CMS stops sampling when the callback returns 0, which would leave the rest of the
    // table unfilled.
    return 1;
}

// Undoes cmykToLab for lightness: a lightness of 65535 gives no black, and 0 gives full black. The
// other three inks stay at zero.
cmsInt32Number labToCMYK(const cmsUInt16Number in[], cmsUInt16Number out[], void*)
{
    out[0] = out[1] = out[2] = 0;
    out[3] = cmsUInt16Number(65535 - in[0]);
    return 1;
}

// A small CMYK profile whose description is `name`.
QByteArray makeCMYKProfile(const char* name)
{
    cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(p, 2.1); // v2 stores a bare CLUT as lut16
    cmsSetDeviceClass(p, cmsSigOutputClass);
    cmsSetColorSpace(p, cmsSigCmykData);
    cmsSetPCS(p, cmsSigLabData);
    cmsPipeline* a2b = cmsPipelineAlloc(nullptr, 4, 3);
    // Three grid points on each of four inputs make 3^4 = 81 nodes. The table for the way back has
    // 5^3 = 125, so the files stay small.
    cmsStage* a2bClut = cmsStageAllocCLut16bit(nullptr, 3, 4, 3, nullptr);
    cmsStageSampleCLut16bit(a2bClut, cmykToLab, nullptr, 0);
    // The pipeline owns the stage from here on, so freeing the pipeline frees the stage too; it
    // must not be freed separately.
    cmsPipelineInsertStage(a2b, cmsAT_END, a2bClut);
    // cmsWriteTag stores its own copy, so the pipelines and the description still belong to this
    // function and are freed at the end. It picks the tag's type from the profile version at this
    // moment, so the version must be set before any tag is written.
    cmsWriteTag(p, cmsSigAToB0Tag, a2b);
    cmsPipeline* b2a = cmsPipelineAlloc(nullptr, 3, 4);
    cmsStage* b2aClut = cmsStageAllocCLut16bit(nullptr, 5, 3, 4, nullptr);
    cmsStageSampleCLut16bit(b2aClut, labToCMYK, nullptr, 0);
    cmsPipelineInsertStage(b2a, cmsAT_END, b2aClut);
    cmsWriteTag(p, cmsSigBToA0Tag, b2a);
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", name);
    cmsWriteTag(p, cmsSigProfileDescriptionTag, mlu);
    cmsUInt32Number size = 0;
    // With a null buffer the call only reports the size needed. The second call fills the buffer
    // made to that size.
    cmsSaveProfileToMem(p, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(p, bytes.data(), &size);
    cmsMLUfree(mlu);
    cmsPipelineFree(a2b);
    cmsPipelineFree(b2a);
    cmsCloseProfile(p);
    return bytes;
}

// ASSERT_TRUE needs a function returning void, and it leaves only this helper: after a failed open
// the calling test is marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList names(const std::vector<ColorProfiles::Profile>& profiles)
{
    QStringList out;
    for (const auto& p : profiles)
        out << p.name;
    return out;
}

} // namespace

TEST(ColorProfiles, RGBChoiceAndFallback)
{
    ColorProfiles profiles(QStringList{});
    EXPECT_EQ(profiles.selectedRGB(), u"sRGB IEC61966-2.1");
    const auto& spaces = ColorProfiles::rgbSpaces();
    ASSERT_GE(spaces.size(), 4u);
    EXPECT_EQ(spaces[0].name, u"sRGB IEC61966-2.1");
    EXPECT_EQ(spaces[1].name, u"Display P3");
    EXPECT_EQ(spaces[2].name, u"Adobe RGB (1998)");
    EXPECT_EQ(spaces[3].name, u"Generic RGB");

    profiles.selectRGB(QStringLiteral("Display P3"));
    EXPECT_EQ(profiles.selectedRGB(), u"Display P3");
    EXPECT_EQ(&profiles.rgbSpace(), spaces[1].space);
    // Names must match exactly, so a difference in case is enough to be unknown. Display P3 is
    // chosen again on every round, so sRGB afterwards can only come from the fallback, not from
    // the round before.
    for (const char* bad : {"display p3", "", "A space that has gone"}) {
        profiles.selectRGB(QStringLiteral("Display P3"));
        profiles.selectRGB(QString::fromUtf8(bad));
        EXPECT_EQ(profiles.selectedRGB(), u"sRGB IEC61966-2.1") << bad;
        EXPECT_EQ(&profiles.rgbSpace(), &ColorProfiles::canonicalRGB());
    }
}

TEST(ColorProfiles, ScanOrderDuplicatesAndJunk)
{
    QTemporaryDir first;
    QTemporaryDir second;
    // The names and places are set up against the order expected below: Press 9 and Press 10 tell
    // number order from letter order, and Shared Name is in both folders.
    writeFile(first.filePath("b.icc"), makeCMYKProfile("Press 10"));
    writeFile(first.filePath("a.ICM"), makeCMYKProfile("Press 9"));
    writeFile(first.filePath("dup.icc"), makeCMYKProfile("Shared Name"));
    writeFile(first.filePath("other.txt"), makeCMYKProfile("Wrong Extension"));
    writeFile(first.filePath("junk.icc"), QByteArray(300, 'x'));
    writeFile(first.filePath("empty.icc"), QByteArray());
    writeFile(first.filePath("device.icc"), makeCMYKProfile("Device CMYK"));
    QFile::copy(QStringLiteral("/usr/share/color/icc/ghostscript/srgb.icc"), first.filePath("rgb.icc"));
    QDir(first.path()).mkdir(QStringLiteral("folder.icc"));
    writeFile(second.filePath("dup.icc"), makeCMYKProfile("Shared Name"));
    writeFile(second.filePath("c.icc"), makeCMYKProfile("alpha"));

    // A folder that does not exist is passed over without stopping the scan of the others.
    ColorProfiles profiles({QStringLiteral("/nonexistent/folder"), first.path(), second.path()});
    EXPECT_FALSE(profiles.loaded());
    profiles.loadIfNeeded();
    const auto list = profiles.cmykProfiles();
    // The built-in entry comes first, outside the sorting. The scanned names then ignore case,
    // with alpha before Device, and compare digits as numbers, with 9 before 10. The extension
    // .ICM counts, while the text file, the junk, the empty file, the RGB profile and the folder
    // are left out.
    EXPECT_EQ(names(list), (QStringList{"Device CMYK", "alpha", "Device CMYK", "Press 9", "Press 10",
                                        "Shared Name"}));
    // Only the built-in entry has no path, which tells it apart from the scanned profile of the
    // same name.
    EXPECT_FALSE(list[0].path.has_value());
    // Of two profiles with one name, the one from the earlier folder is kept.
    EXPECT_EQ(list[5].path, first.filePath("dup.icc"));

    // The scan happens once: later files do not appear.
    writeFile(second.filePath("late.icc"), makeCMYKProfile("Late"));
    profiles.loadIfNeeded();
    EXPECT_EQ(profiles.cmykProfiles().size(), list.size());

    // A scanned profile named "Device CMYK" can never be chosen: the first entry wins.
    profiles.selectCMYK(QStringLiteral("Device CMYK"));
    EXPECT_EQ(&profiles.cmykSpace(), &ColorSpace::deviceCMYK());

    profiles.selectCMYK(QStringLiteral("Press 9"));
    EXPECT_EQ(profiles.selectedCMYK(), u"Press 9");
    EXPECT_NE(&profiles.cmykSpace(), &ColorSpace::deviceCMYK());
    const ColorSpace* chosen = &profiles.cmykSpace();
    profiles.selectCMYK(QStringLiteral("Press 9"));
    EXPECT_EQ(&profiles.cmykSpace(), chosen); // same unchanged file: same space

    profiles.selectCMYK(QStringLiteral("No Such Profile"));
    EXPECT_EQ(profiles.selectedCMYK(), u"Device CMYK");
    EXPECT_EQ(&profiles.cmykSpace(), &ColorSpace::deviceCMYK());

    // A known profile whose file has gone is applied as device CMYK under its own name.
    QFile::remove(first.filePath("b.icc"));
    // The scan is not repeated, so the name is still listed and stays selected even though no file
    // is left to build a space from.
    profiles.selectCMYK(QStringLiteral("Press 10"));
    EXPECT_EQ(profiles.selectedCMYK(), u"Press 10");
    EXPECT_EQ(&profiles.cmykSpace(), &ColorSpace::deviceCMYK());
}

TEST(ColorProfiles, ChoosingTheDefaultsLeavesTheProfileFoldersUnscanned)
{
    QTemporaryDir folder;
    writeFile(folder.filePath("press.icc"), makeCMYKProfile("Press 9"));
    ColorProfiles profiles({folder.path()});
    // The RGB spaces and the device CMYK entry are known without looking in a folder, so none of
    // these three choices may start the scan.
    profiles.selectRGB(QStringLiteral("Display P3"));
    profiles.selectRGB(QStringLiteral("sRGB IEC61966-2.1"));
    profiles.selectCMYK(QStringLiteral("Device CMYK"));
    EXPECT_EQ(profiles.selectedRGB(), u"sRGB IEC61966-2.1");
    EXPECT_EQ(&profiles.rgbSpace(), &ColorProfiles::canonicalRGB());
    EXPECT_EQ(profiles.selectedCMYK(), u"Device CMYK");
    EXPECT_EQ(&profiles.cmykSpace(), &ColorSpace::deviceCMYK());
    EXPECT_FALSE(profiles.loaded()) << "the scan waits for a list or a named profile";

    // A name that is not built in can only be found in the folders, so this choice runs the scan
    // by itself, without loadIfNeeded.
    profiles.selectCMYK(QStringLiteral("Press 9"));
    EXPECT_TRUE(profiles.loaded());
    EXPECT_EQ(profiles.selectedCMYK(), u"Press 9");
    EXPECT_NE(&profiles.cmykSpace(), &ColorSpace::deviceCMYK());
}

TEST(ColorProfiles, DeviceCMYK)
{
    const ColorSpace& device = ColorSpace::deviceCMYK();
    struct Case {
        TvColor color;
        std::array<double, 4> cmyk;
    };
    // Black is 1 minus the largest component, and each other ink is what remains, divided by 1
    // minus black. For 0.5, 0.25, 0 black is 0.5, magenta is (1 - 0.25 - 0.5) / 0.5 = 0.5 and
    // yellow is 1. Pure black, where the divisor is 0, gives black ink alone, and the last row is
    // clamped to plain red first.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 1, 0}},
        {{0, 0, 0}, {0, 0, 0, 1}},
        {{1, 1, 1}, {0, 0, 0, 0}},
        {{0.5, 0.25, 0}, {0, 0.5, 1, 0.5}},
        {{1.5, -1, 0}, {0, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        const auto got = device.cmykFromSRGB(c.color.r, c.color.g, c.color.b);
        ASSERT_TRUE(got);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR((*got)[std::size_t(i)], c.cmyk[std::size_t(i)], 1e-12);
    }
    // The shared choice starts as device CMYK, and TvColor::cmyk goes through it.
    const auto cmyk = TvColor(0.5, 0.25, 0).cmyk();
    EXPECT_NEAR(cmyk.m, 0.5, 1e-12);
    EXPECT_NEAR(cmyk.k, 0.5, 1e-12);
}

TEST(ColorProfiles, RealICCProfile)
{
    QFile file(realCMYKProfile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "install-deps brings libgs-common";
    const auto space = ColorSpace::cmykFromICC(file.readAll());
    ASSERT_TRUE(space);
    EXPECT_EQ(space->model(), ColorSpace::Model::cmyk);
    EXPECT_FALSE(space->name().isEmpty());
    const auto white = space->cmykFromSRGB(1, 1, 1);
    ASSERT_TRUE(white);
    // A measured profile is not exact, so white may carry up to 0.02 of an ink. The checks on
    // black and blue only compare amounts loosely for the same reason.
    for (double v : *white)
        EXPECT_NEAR(v, 0, 0.02);
    const auto black = space->cmykFromSRGB(0, 0, 0);
    ASSERT_TRUE(black);
    EXPECT_GT((*black)[3], 0.5);
    const auto cyanish = space->cmykFromSRGB(0, 0.6, 0.9);
    ASSERT_TRUE(cyanish);
    EXPECT_GT((*cyanish)[0], (*cyanish)[1]);
    // A component that is not a number gives no result instead of a meaningless ink mix, and a
    // CMYK space has no RGB conversion to offer.
    EXPECT_FALSE(space->cmykFromSRGB(std::nan(""), 0, 0));
    EXPECT_FALSE(space->rgbFromSRGB(0, 0, 0));

    // Empty data, bytes that are no profile and a real profile of the wrong colour model are all
    // refused with an empty result.
    EXPECT_FALSE(ColorSpace::cmykFromICC(QByteArray()));
    EXPECT_FALSE(ColorSpace::cmykFromICC(QByteArray(4096, '\xff')));
    QFile rgb(QStringLiteral("/usr/share/color/icc/ghostscript/srgb.icc"));
    ASSERT_TRUE(rgb.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ColorSpace::cmykFromICC(rgb.readAll()));
}

TEST(ColorProfiles, LabIlluminantNames)
{
    EXPECT_EQ(caseName(LabIlluminant::d65), u"d65");
    EXPECT_EQ(fromCaseName<LabIlluminant>(u"d50"), LabIlluminant::d50);
    EXPECT_FALSE(fromCaseName<LabIlluminant>(u"D50"));
    ColorProfiles profiles(QStringList{});
    EXPECT_EQ(profiles.labIlluminant(), LabIlluminant::d50);
}
