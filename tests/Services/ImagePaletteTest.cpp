/*
 * Tests the palette steps one at a time and then as a whole. A picture is reduced to Oklab samples
 * with fractional points, seeds are picked from the samples, clustering gathers the samples around
 * the seeds, and the groups are selected, merged and ranked into colours with shares. Clustering
 * is compared without tolerance to a slow reference written here. One sample is kept between
 * extract calls, so the test of that behaviour depends on the order of its calls. Reading a single
 * pixel is tested on its own.
 */
#include "Services/ImagePalette.h"
#include "Services/ImagePaletteSteps.h"

#include <QColorSpace>
#include <QColorTransform>
#include <QPainter>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>

using namespace ImagePalette;

namespace {

QImage flat(int width, int height, QRgb colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage picture(width, height, format);
    picture.fill(colour);
    return picture;
}

// Vertical stripes, left to right, each (width, colour).
QImage stripes(int height, const std::vector<std::pair<int, QRgb>>& parts)
{
    int width = 0;
    for (const auto& part : parts)
        width += part.first;
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    int x = 0;
    for (const auto& [w, colour] : parts) {
        painter.fillRect(x, 0, w, height, QColor::fromRgb(colour));
        x += w;
    }
    return picture;
}

// The seed alone decides the picture, since std::mt19937 gives the same sequence on each platform,
// so tests can expect exact pass and group counts. The alpha byte stays 0xFF.
QImage noise(int width, int height, unsigned seed)
{
    QImage picture(width, height, QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | (random() & 0xFFFFFFu);
    }
    return picture;
}

QString hexOf(QRgb rgb)
{
    return TvColor(qRed(rgb) / 255.0, qGreen(rgb) / 255.0, qBlue(rgb) / 255.0).hex();
}

double shareSum(const std::vector<Extracted>& colours)
{
    return std::accumulate(colours.begin(), colours.end(), 0.0,
                           [](double sum, const Extracted& e) { return sum + e.share; });
}

constexpr QRgb red = 0xFFD03020;
constexpr QRgb blue = 0xFF2040C0;
constexpr QRgb green = 0xFF30A040;
constexpr QRgb yellow = 0xFFF0D020;

// Four flat groups of known shares: 0.5, 0.3, 0.15, 0.05.
QImage fourBlocks()
{
    // 80 + 48 + 24 + 8 = 160 columns, just the sample limit used below, so nothing is averaged and
    // no mixed colours arise at the stripe edges.
    return stripes(100, {{80, red}, {48, blue}, {24, green}, {8, yellow}});
}

} // namespace

// The long side comes down to the limit and the short side shrinks in proportion, with 1 as its
// floor: 3 * 160 / 20000 would otherwise be 0.024 rows.
TEST(ImagePaletteSample, SizeOfTheSample)
{
    struct Case {
        const char* name;
        QSize picture;
        QSize sample;
    };
    const Case cases[] = {
        {"own size when small", {100, 50}, {100, 50}},
        {"long side to 160", {3200, 1600}, {160, 80}},
        {"one row stays one row", {1000, 1}, {160, 1}},
        {"one column stays one column", {1, 1000}, {1, 160}},
        {"short side never below 1", {20000, 3}, {160, 1}},
        {"exactly 160", {160, 160}, {160, 160}},
        {"never enlarged", {3, 2}, {3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pixels = sample(flat(c.picture.width(), c.picture.height(), red), 160);
        ASSERT_TRUE(pixels);
        const int w = c.sample.width();
        const int h = c.sample.height();
        ASSERT_EQ(pixels->values.size(), std::size_t(w * h));
        ASSERT_EQ(pixels->points.size(), pixels->values.size());
        // A point is the sample's column and row over the sample's size, so it names the top left
        // corner and stays below 1. With 160 columns the last one is 159 / 160 = 0.99375.
        EXPECT_EQ(pixels->points.front(), QPointF(0, 0));
        EXPECT_EQ(pixels->points.back(), QPointF(double(w - 1) / w, double(h - 1) / h));
    }
}

// No tolerance here: averaging equal bytes has to return that byte however unevenly the boxes
// fall, such as 1001 columns over 160 samples, about 6.26 each.
TEST(ImagePaletteSample, FlatColourIsExactAtAnyReduction)
{
    const QRgb colour = 0xFF3A6EA5;
    const Lab expected = TvColor(0x3A / 255.0, 0x6E / 255.0, 0xA5 / 255.0).oklab();
    for (const QSize size : {QSize(7, 5), QSize(1001, 997), QSize(4000, 3)}) {
        for (const QImage::Format format :
             {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888, QImage::Format_RGBA64}) {
            const auto pixels = sample(flat(size.width(), size.height(), colour, format), 160);
            ASSERT_TRUE(pixels);
            for (const Lab& v : pixels->values) {
                ASSERT_EQ(v.L, expected.L);
                ASSERT_EQ(v.a, expected.a);
                ASSERT_EQ(v.b, expected.b);
            }
        }
    }
}

TEST(ImagePaletteSample, BoxesAverageTheirPixels)
{
    // 320 x 1: pairs of black and white pixels average to one grey per sample.
    QImage picture(320, 1, QImage::Format_RGB32);
    for (int x = 0; x < 320; ++x)
        picture.setPixel(x, 0, x % 2 ? 0xFFFFFFFF : 0xFF000000);
    // Two pixels fall into each sample, one black and one white. The mean is taken over the stored
    // bytes, giving 128, while a mean of linear light would come out near 188.
    const auto pixels = sample(picture, 160);
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->values.size(), 160u);
    const Lab grey = TvColor(128 / 255.0, 128 / 255.0, 128 / 255.0).oklab(); // (255 + 1) / 2, halves up
    EXPECT_EQ(pixels->values[0].L, grey.L);
    EXPECT_EQ(pixels->values[159].L, grey.L);
}

TEST(ImagePaletteSample, AlphaAboveOneHalfIsKeptAndUnpremultiplied)
{
    struct Case {
        const char* name;
        int alpha;
        bool kept;
    };
    // The limit lies between the two middle cases: 128 / 255 = 0.502 is kept and 127 / 255 = 0.498
    // is dropped.
    const Case cases[] = {{"opaque", 255, true},
                          {"just above half", 128, true},
                          {"just below half", 127, false},
                          {"clear", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRgb straight = qRgba(200, 100, 50, c.alpha);
        const auto pixels = sample(flat(4, 4, straight, QImage::Format_ARGB32), 160);
        ASSERT_TRUE(pixels);
        ASSERT_EQ(pixels->values.size(), c.kept ? 16u : 0u);
        // A dropped case has no values[0] to read, and alpha 0 would make the division below
        // meaningless.
        if (!c.kept)
            continue;
        // The bitmap holds premultiplied bytes; the colour is recovered by dividing by alpha.
        const QRgb p = qPremultiply(straight);
        // At alpha 128 red 200 is stored as 100, and 100 / 128 = 0.781 differs from 200 / 255 =
        // 0.784. The expected colour is therefore built from the premultiplied bytes, or the exact
        // comparison would fail.
        const double A = c.alpha / 255.0;
        const Lab expected =
            TvColor(qRed(p) / 255.0 / A, qGreen(p) / 255.0 / A, qBlue(p) / 255.0 / A).oklab();
        EXPECT_EQ(pixels->values[0].L, expected.L);
        EXPECT_EQ(pixels->values[0].a, expected.a);
    }
}

TEST(ImagePaletteSample, TransparentHalfLeavesOnlyTheOpaqueSamples)
{
    QImage picture(10, 4, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(5, 0, 5, 4, QColor::fromRgb(blue));
    const auto pixels = sample(picture, 160);
    ASSERT_TRUE(pixels);
    // Columns 5 to 9 of 4 rows leave 20 samples. Dropping the clear ones must not shift the points
    // of the rest, which stay fractions of the full 10 x 4 grid.
    ASSERT_EQ(pixels->values.size(), 20u);
    EXPECT_EQ(pixels->points.front(), QPointF(0.5, 0));
    EXPECT_EQ(pixels->points.back(), QPointF(0.9, 0.75));
}

TEST(ImagePaletteSample, OtherColourSpacesAreReadAsSRGB)
{
    const QRgb stored = qRgb(200, 100, 50);
    QImage tagged = flat(8, 8, stored);
    // setColorSpace() only labels the picture and leaves its bytes alone, so the same bytes now
    // mean a different colour in sRGB.
    tagged.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QRgb expected =
        QColorSpace(QColorSpace::DisplayP3).transformationToColorSpace(QColorSpace::SRgb).map(stored);
    ASSERT_NE(expected, stored);
    const auto pixels = sample(tagged, 160);
    ASSERT_TRUE(pixels);
    const Lab want =
        TvColor(qRed(expected) / 255.0, qGreen(expected) / 255.0, qBlue(expected) / 255.0).oklab();
    EXPECT_NEAR(pixels->values[0].L, want.L, 0.004);
    EXPECT_NEAR(pixels->values[0].a, want.a, 0.004);
    EXPECT_NEAR(pixels->values[0].b, want.b, 0.004);

    const auto colour = ImagePalette::colour(tagged, {0.5, 0.5});
    ASSERT_TRUE(colour);
    EXPECT_NEAR(colour->r, qRed(expected) / 255.0, 1.5 / 255);
    EXPECT_NEAR(colour->g, qGreen(expected) / 255.0, 1.5 / 255);
    EXPECT_NEAR(colour->b, qBlue(expected) / 255.0, 1.5 / 255);
}

// No picture and no usable samples are different results of sample(): here it returns no value,
// while a fully clear picture gives an empty set.
TEST(ImagePaletteSample, NullPictureGivesNothing)
{
    EXPECT_FALSE(sample(QImage(), 160));
    EXPECT_TRUE(extract(QImage(), 5, Emphasis::dominant).empty());
    EXPECT_FALSE(ImagePalette::colour(QImage(), {0.5, 0.5}));
}

// Cells are tried by falling count. The first pass skips a seed too near one already taken, as
// with close at 0.04 from dark, and the second pass fills what is left of k from the skipped ones.
// The result is shorter than k once the occupied cells run out.
TEST(ImagePaletteSeeds, FullestCellsFirstAndApartWhileThereAreEnough)
{
    const Lab dark{0.16, 0.0, 0.0};  // lightness cell 1
    const Lab close{0.20, 0.0, 0.0}; // cell 2, but only 0.04 from dark
    const Lab light{0.90, 0.1, -0.1};
    const Lab further{0.30, 0.0, 0.0}; // cell 3, 0.14 from dark
    std::vector<Lab> values;
    values.insert(values.end(), 5, dark);
    values.insert(values.end(), 4, close);
    values.insert(values.end(), 3, light);
    values.insert(values.end(), 2, further);

    struct Case {
        int k;
        std::vector<double> lightness; // L of each seed, in order
    };
    const Case cases[] = {
        {1, {0.16}},
        {2, {0.16, 0.90}}, // close is passed over while others remain
        {3, {0.16, 0.90, 0.30}},
        {4, {0.16, 0.90, 0.30, 0.20}}, // the second pass takes it
        {9, {0.16, 0.90, 0.30, 0.20}}, // no more occupied cells
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        const std::vector<Lab> got = seeds(values, c.k);
        ASSERT_EQ(got.size(), c.lightness.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_DOUBLE_EQ(got[i].L, c.lightness[i]);
    }
}

// The first cell holds two values and so comes first, with their mean (-0.3 + 0.02) / 2 = -0.14 as
// its seed. The other three cells hold one value each and follow from dark to light, not in input
// order.
TEST(ImagePaletteSeeds, EqualCountsByLightnessAndOutsideValuesInBorderCells)
{
    // -0.3 falls into the first cell with 0.02; 1.4 and its a and b beyond the grid into border cells.
    const std::vector<Lab> values{{0.8, 0, 0}, {0.2, 0, 0}, {1.4, 0.9, -0.9}, {-0.3, 0, 0}, {0.02, 0, 0}};
    const std::vector<Lab> got = seeds(values, 4);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_DOUBLE_EQ(got[0].L, -0.14);
    EXPECT_DOUBLE_EQ(got[1].L, 0.2);
    EXPECT_DOUBLE_EQ(got[2].L, 0.8);
    EXPECT_DOUBLE_EQ(got[3].L, 1.4);
}

namespace {

// The plain method, pass for pass as described: full scans, lower index wins a tie.
std::vector<Group> plainCluster(const Pixels& pixels, int k, int* passes)
{
    std::vector<Lab> centres = seeds(pixels.values, k);
    const std::size_t n = pixels.values.size();
    // Starting each sample at group 0 means that one belonging there counts as unchanged in the
    // first pass. The pass count compared below depends on this start.
    std::vector<std::size_t> assignment(n, 0);
    std::vector<int> counts;
    auto d2 = [](const Lab& x, const Lab& y) {
        return (x.L - y.L) * (x.L - y.L) + (x.a - y.a) * (x.a - y.a) + (x.b - y.b) * (x.b - y.b);
    };
    int pass = 0;
    bool changed = false;
    do {
        changed = false;
        for (std::size_t i = 0; i < n; ++i) {
            double best = DBL_MAX;
            std::size_t index = 0;
            for (std::size_t j = 0; j < centres.size(); ++j) {
                const double d = d2(pixels.values[i], centres[j]);
                if (d < best) {
                    best = d;
                    index = j;
                }
            }
            if (index != assignment[i]) {
                assignment[i] = index;
                changed = true;
            }
        }
        std::vector<Lab> sums(centres.size());
        counts.assign(centres.size(), 0);
        // Summing runs in sample order, because floating-point sums depend on their order and the
        // centres are compared without tolerance.
        for (std::size_t i = 0; i < n; ++i) {
            sums[assignment[i]].L += pixels.values[i].L;
            sums[assignment[i]].a += pixels.values[i].a;
            sums[assignment[i]].b += pixels.values[i].b;
            ++counts[assignment[i]];
        }
        for (std::size_t j = 0; j < centres.size(); ++j) {
            // A group that lost its samples keeps its old centre, which avoids a division by zero
            // and lets it win samples back in a later pass.
            if (counts[j] > 0)
                centres[j] = {sums[j].L / counts[j], sums[j].a / counts[j], sums[j].b / counts[j]};
        }
        ++pass;
    } while (changed && pass < 60);
    *passes = pass;
    std::vector<Group> groups;
    for (std::size_t j = 0; j < centres.size(); ++j) {
        if (counts[j] == 0)
            continue;
        // The representative is measured against the final centre, which the last pass moved after
        // assigning. The strict comparison keeps the first sample among equals, so a flat group is
        // represented by its first sample.
        double best = DBL_MAX;
        std::size_t rep = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (assignment[i] == j && d2(pixels.values[i], centres[j]) < best) {
                best = d2(pixels.values[i], centres[j]);
                rep = i;
            }
        }
        const Lab& c = centres[j];
        groups.push_back({TvColor::fromOklab(c.L, c.a, c.b, 1), c, counts[j], counts[j], pixels.points[rep],
                          std::sqrt(c.a * c.a + c.b * c.b)});
    }
    return groups;
}

} // namespace

TEST(ImagePaletteCluster, SameResultAsThePlainMethod)
{
    struct Case {
        const char* name;
        QImage picture;
        int k;
    };
    QImage smooth(200, 120, QImage::Format_RGB32);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            smooth.setPixel(x, y, qRgb(x, (x * y) % 256, 255 - y * 2));
    const Case cases[] = {
        {"noise, most colours", noise(160, 160, 7), 96},
        {"noise, default count", noise(120, 90, 11), 15},
        {"smooth gradients", smooth, 30},
        {"blocks with ties", fourBlocks(), 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pixels = sample(c.picture, 160);
        ASSERT_TRUE(pixels);
        int fastPasses = 0;
        int plainPasses = 0;
        const std::vector<Group> fast = cluster(*pixels, c.k, &fastPasses);
        const std::vector<Group> plain = plainCluster(*pixels, c.k, &plainPasses);
        EXPECT_EQ(fastPasses, plainPasses);
        ASSERT_EQ(fast.size(), plain.size());
        for (std::size_t g = 0; g < fast.size(); ++g) {
            EXPECT_EQ(fast[g].size, plain[g].size);
            EXPECT_EQ(fast[g].point, plain[g].point);
            EXPECT_EQ(fast[g].centre.L, plain[g].centre.L);
            EXPECT_EQ(fast[g].centre.a, plain[g].centre.a);
            EXPECT_EQ(fast[g].centre.b, plain[g].centre.b);
            EXPECT_EQ(fast[g].colour, plain[g].colour);
        }
    }
}

// The loop ends at its limit of 60 passes. Both expected numbers belong to this seed and size, as
// another picture could settle sooner or leave a group empty.
TEST(ImagePaletteCluster, NoisePictureRunsTheFullNumberOfPasses)
{
    const auto pixels = sample(noise(160, 160, 3), 160);
    ASSERT_TRUE(pixels);
    int passes = 0;
    const auto groups = cluster(*pixels, 96, &passes);
    EXPECT_EQ(passes, 60);
    EXPECT_EQ(groups.size(), 96u);
}

TEST(ImagePaletteCluster, FlatGroupsAndTheirRepresentatives)
{
    const auto pixels = sample(fourBlocks(), 160);
    ASSERT_TRUE(pixels);
    int passes = 0;
    const auto groups = cluster(*pixels, 12, &passes);
    ASSERT_EQ(groups.size(), 4u); // only four occupied cells
    EXPECT_EQ(passes, 2);         // every sample but the red ones leaves centre 0 in the first pass
    std::vector<int> sizes;
    for (const Group& g : groups) {
        sizes.push_back(g.size);
        EXPECT_EQ(g.ownSize, g.size);
        EXPECT_EQ(g.point.y(), 0.0); // the first sample of its stripe
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{800, 2400, 4800, 8000}));
    EXPECT_TRUE(cluster(*pixels, 0).empty());
    EXPECT_TRUE(cluster(Pixels{}, 12).empty());
}

TEST(ImagePaletteExtract, FlatColourGivesOneColourWithShareOne)
{
    const QRgb colour = 0xFF3A6EA5;
    const QImage picture = flat(300, 200, colour);
    for (const Emphasis emphasis : allCases<Emphasis>()) {
        for (const int count : {1, 5, 32}) {
            const auto got = extract(picture, count, emphasis);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].color.hex(), hexOf(colour));
            EXPECT_EQ(got[0].color.a, 1.0);
            EXPECT_EQ(got[0].share, 1.0);
            EXPECT_EQ(got[0].point, QPointF(0, 0));
            EXPECT_FALSE(got[0].isOwn);
        }
    }
}

TEST(ImagePaletteExtract, CountOneByEmphasis)
{
    const QImage picture = fourBlocks();
    const auto spread = extract(picture, 1, Emphasis::spread);
    ASSERT_EQ(spread.size(), 1u);
    EXPECT_EQ(spread[0].color.hex(), hexOf(red));
    EXPECT_DOUBLE_EQ(spread[0].share, 0.5); // its own share: no absorption

    const auto dominant = extract(picture, 1, Emphasis::dominant);
    ASSERT_EQ(dominant.size(), 1u);
    EXPECT_EQ(dominant[0].color.hex(), hexOf(red));
    EXPECT_DOUBLE_EQ(dominant[0].share, 1.0); // absorbs every other group
}

// Absorbing moves the unchosen samples into the chosen groups, so the sum stays 1. Spread leaves
// them out and reaches 1 here only when all four groups are chosen.
TEST(ImagePaletteExtract, SharesAddUpWhenGroupsAreAbsorbed)
{
    const QImage picture = fourBlocks();
    EXPECT_DOUBLE_EQ(shareSum(extract(picture, 2, Emphasis::dominant)), 1.0);
    EXPECT_DOUBLE_EQ(shareSum(extract(picture, 3, Emphasis::vibrant)), 1.0);
    EXPECT_LT(shareSum(extract(picture, 2, Emphasis::spread)), 1.0);
    EXPECT_DOUBLE_EQ(shareSum(extract(picture, 4, Emphasis::spread)), 1.0); // every group
}

TEST(ImagePaletteExtract, AllGroupsInDisplayOrder)
{
    // Own shares 50, 30, 15, 5 % give the first keys -25, -15, -8, -3.
    const auto got = extract(fourBlocks(), 6, Emphasis::vibrant);
    // The keys sort ascending, so the negated share puts the largest group first. Half the
    // percentage is rounded: 15 / 2 = 7.5 gives -8 and 5 / 2 = 2.5 gives -3.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].color.hex(), hexOf(red));
    EXPECT_EQ(got[1].color.hex(), hexOf(blue));
    EXPECT_EQ(got[2].color.hex(), hexOf(green));
    EXPECT_EQ(got[3].color.hex(), hexOf(yellow));
    EXPECT_DOUBLE_EQ(got[3].share, 0.05);
    EXPECT_EQ(got[1].point, QPointF(0.5, 0)); // blue starts at column 80 of 160
    EXPECT_NE(got[0].swatchID, got[1].swatchID);
    EXPECT_FALSE(got[0].swatchID.isNull());
}

TEST(ImagePaletteExtract, VibrantWithoutChromaFillsInVibrantOrder)
{
    const QImage greys = stripes(10, {{50, 0xFF202020}, {30, 0xFF808080}, {20, 0xFFE0E0E0}});
    const auto got = extract(greys, 2, Emphasis::vibrant);
    ASSERT_EQ(got.size(), 2u);
    // Chroma rounds to 0 for every grey, so size decides: the two largest.
    EXPECT_EQ(got[0].color.hex(), QStringLiteral("#202020"));
    // Both colours end with share 0.5, yet the dark one comes first because the display order uses
    // the share before absorption, 0.5 against 0.3. With equal first keys the second key would put
    // the lighter grey in front.
    EXPECT_DOUBLE_EQ(got[0].share, 0.5);
    EXPECT_EQ(got[1].color.hex(), QStringLiteral("#808080"));
    EXPECT_DOUBLE_EQ(got[1].share, 0.3 + 0.2); // the light grey is nearest the mid grey
}

TEST(ImagePaletteExtract, CountBelowOneGivesNothingAndHugeCountsAreSafe)
{
    const QImage picture = fourBlocks();
    EXPECT_TRUE(extract(picture, 0, Emphasis::dominant).empty());
    EXPECT_TRUE(extract(picture, -3, Emphasis::vibrant).empty());
    EXPECT_TRUE(extract(picture, INT_MIN, Emphasis::spread).empty());
    EXPECT_EQ(extract(picture, INT_MAX, Emphasis::dominant).size(), 4u);
}

TEST(ImagePaletteExtract, FullyTransparentPictureGivesNothing)
{
    // The picture is not null, but no sample passes the alpha limit, so there is nothing to group.
    // In the second call 100 / 255 = 0.39 is still below one half.
    EXPECT_TRUE(extract(flat(50, 50, 0x00000000, QImage::Format_ARGB32), 5, Emphasis::dominant).empty());
    EXPECT_TRUE(
        extract(flat(50, 50, qRgba(255, 0, 0, 100), QImage::Format_ARGB32), 5, Emphasis::dominant).empty());
}

TEST(ImagePaletteExtract, SampleIsKeptForTheSamePictureOnly)
{
    // A picture over memory of our own: changing the memory behind Qt's back
    // leaves its identity alone, so a kept sample shows the old colour.
    std::vector<quint32> memory(40 * 30, red);
    // The pictures borrow this memory without copying it, so the vector has to outlive them;
    // declared first, it is destroyed last. A row is 40 * 4 = 160 bytes, which meets QImage's
    // 32-bit row alignment.
    const QImage picture(reinterpret_cast<uchar*>(memory.data()), 40, 30, QImage::Format_RGB32);
    auto first = [](const QImage& p) { return extract(p, 3, Emphasis::dominant).at(0).color.hex(); };
    ASSERT_EQ(first(picture), hexOf(red));

    std::fill(memory.begin(), memory.end(), blue);
    EXPECT_EQ(first(picture), hexOf(red)) << "same picture, another count: the kept sample";
    const QImage copy = picture; // copies share the picture
    EXPECT_EQ(first(copy), hexOf(red));

    forget(flat(40, 30, blue));
    EXPECT_EQ(first(picture), hexOf(red)) << "forgetting another picture keeps the sample";

    // Same memory and size but a separately built QImage, so it has its own identity and its
    // sample replaces the kept one: there is one slot.
    const QImage twin(reinterpret_cast<uchar*>(memory.data()), 40, 30, QImage::Format_RGB32);
    EXPECT_EQ(first(twin), hexOf(blue)) << "another picture object is sampled again";
    EXPECT_EQ(first(picture), hexOf(blue)) << "the slot held the twin: sampled again";

    // forget() has to come before the next read, or the kept blue sample would hide the green
    // memory.
    forget(picture);
    std::fill(memory.begin(), memory.end(), green);
    EXPECT_EQ(first(picture), hexOf(green));
    forget(picture);
}

// A coordinate is multiplied by 1000 and cut, not rounded: 0.2509 gives 250 and 0.9999 gives 999,
// so points below 1 need at most three digits. Equality also takes isOwn into account, and equal
// values must hash alike.
TEST(ImagePaletteExtracted, IdentityTextTruncatesThousandths)
{
    Extracted e{TvColor::fromHex(u"#3A6EA5").value(), 0.25, {0.2509, 0.5}, QUuid::createUuid(), false};
    EXPECT_EQ(e.id(), QStringLiteral("#3A6EA5@250,500"));
    e.point = {0.0, 0.9999};
    EXPECT_EQ(e.id(), QStringLiteral("#3A6EA5@0,999"));

    Extracted same = e;
    EXPECT_EQ(same, e);
    EXPECT_EQ(qHash(same), qHash(e));
    same.isOwn = true;
    EXPECT_NE(same, e);
}

TEST(ImagePaletteEmphasis, StoredByCaseName)
{
    EXPECT_EQ(caseName(Emphasis::vibrant), QStringLiteral("vibrant"));
    for (const Emphasis e : allCases<Emphasis>())
        EXPECT_EQ(fromCaseName<Emphasis>(caseName(e)), e);
    EXPECT_FALSE(fromCaseName<Emphasis>(u"Dominant"));
    EXPECT_EQ(allCases<Emphasis>().front(), Emphasis::dominant);
}

namespace {

// Chroma is fixed at 0.1 and the hue is turned into a and b, so groups of equal hue differ in
// lightness alone. x serves as a label by which the tests recognise a group after selection.
Group groupAt(double L, double hueDegrees, int ownSize, double x)
{
    const double chroma = 0.1;
    const double a = chroma * std::cos(hueDegrees * std::numbers::pi / 180);
    const double b = chroma * std::sin(hueDegrees * std::numbers::pi / 180);
    return {TvColor::fromOklab(L, a, b, 1), {L, a, b}, ownSize, ownSize, {x, 0}, chroma};
}

} // namespace

// The keys are, in order, the negated share in steps of 2 %, the negated lightness in steps of
// 0.1, and the hue in sectors of 30 degrees. Size 10 of 100 gives -5, and lightness 0.25 gives
// 2.5, rounded to -3. Negative angles wrap round, so -10 becomes 350 and falls into sector 11,
// while 190 falls into 6.
TEST(ImagePaletteRank, Keys)
{
    struct Case {
        const char* name;
        Group group;
        std::array<int, 3> keys;
    };
    const Case cases[] = {
        {"hue 10 degrees", groupAt(0.5, 10, 10, 0), {-5, -5, 0}},
        {"hue 45 degrees", groupAt(0.5, 45, 10, 0), {-5, -5, 1}},
        {"hue -10 degrees", groupAt(0.5, -10, 10, 0), {-5, -5, 11}},
        {"hue 190 degrees", groupAt(0.5, 190, 10, 0), {-5, -5, 6}},
        {"share rounds half away", groupAt(0.5, 10, 1, 0), {-1, -5, 0}}, // 0.5 -> 1
        {"lightness rounds half away", groupAt(0.25, 10, 10, 0), {-5, -3, 0}},
        {"neutral", {TvColor(), {0.3, 0, 0}, 0, 0, {}, 0}, {0, -3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rank(c.group, 100), c.keys);
    }
}

TEST(ImagePaletteSelect, SpreadTakesTheFarthestAndKeepsOwnSizes)
{
    // Three groups: a large dark one, a medium one near it, a small light one far away.
    const std::vector<Group> groups{groupAt(0.2, 30, 50, 0.1), groupAt(0.25, 30, 40, 0.2),
                                    groupAt(0.9, 200, 10, 0.3)};
    // The largest group opens the choice and the one farthest from it follows, although it has 10
    // samples against 40. The unchosen 40 are not added anywhere.
    const auto chosen = select(groups, 2, Emphasis::spread, 100);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].point.x(), 0.1);
    EXPECT_EQ(chosen[1].point.x(), 0.3);
    EXPECT_EQ(chosen[0].size, 50);
    EXPECT_EQ(chosen[1].size, 10);

    // By size the medium group would be next, but it lies only 0.05 from the dark one. Its 40
    // samples go there, 50 + 40 = 90, while ownSize keeps the 50.
    const auto dominant = select(groups, 2, Emphasis::dominant, 100);
    ASSERT_EQ(dominant.size(), 2u);
    EXPECT_EQ(dominant[0].point.x(), 0.1); // the medium one is too close: passed over
    EXPECT_EQ(dominant[1].point.x(), 0.3);
    EXPECT_EQ(dominant[0].size, 90); // and absorbed by its neighbour
    EXPECT_EQ(dominant[0].ownSize, 50);
}

TEST(ImagePaletteSelect, DistinctFillsUpAndAbsorbsIntoTheNearest)
{
    const std::vector<Group> groups{groupAt(0.5, 0, 30, 0.1), groupAt(0.51, 0, 30, 0.2),
                                    groupAt(0.52, 0, 30, 0.3), groupAt(0.9, 0, 10, 0.4)};
    // All close but the last: pass 1 takes 0.1 and 0.4, pass 2 adds 0.2.
    const auto chosen = distinct(groups, 3, groups, 0);
    // The result keeps the order of choice, not of size or input, so the group added in pass 2
    // stands last.
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(chosen[0].point.x(), 0.1);
    EXPECT_EQ(chosen[1].point.x(), 0.4);
    EXPECT_EQ(chosen[2].point.x(), 0.2);
    EXPECT_EQ(chosen[2].size, 60); // 0.3 is nearer 0.2 than 0.1
    EXPECT_TRUE(distinct(groups, 0, groups, 0).empty());

    // A chroma floor above every group: pass 1 takes nothing.
    const auto floored = distinct(groups, 2, groups, 0.5);
    // Each group has chroma 0.1, below the floor of 0.5. The second pass applies neither the floor
    // nor the distance, so it takes two groups only 0.01 apart.
    ASSERT_EQ(floored.size(), 2u);
    EXPECT_EQ(floored[0].point.x(), 0.1);
    EXPECT_EQ(floored[1].point.x(), 0.2);
}

TEST(ImagePaletteColour, ReadsThePixelUnderThePoint)
{
    QImage picture(10, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, y, qRgb(x * 20, y * 20, 7));
    struct Case {
        const char* name;
        QPointF point;
        int column, row;
    };
    // A coordinate times the size is cut to a whole index and held within 0 to 9: 0.35 * 10 gives
    // column 3, and 1 * 10 = 10 is brought back to 9. NaN counts as 0 and leaves the other
    // coordinate alone.
    const Case cases[] = {
        {"origin", {0, 0}, 0, 0},        {"bottom right", {1, 1}, 9, 9},
        {"outside", {-0.5, 2}, 0, 9},    {"not a number", {NAN, 0.55}, 0, 5},
        {"inside", {0.35, 0.999}, 3, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = ImagePalette::colour(picture, c.point);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, TvColor(c.column * 20 / 255.0, c.row * 20 / 255.0, 7 / 255.0, 1.0));
    }
}

// The one white pixel would be lost in an averaged sample, so the picture has to be read at full
// size. 0.9997 * 1500 = 1499.55 still hits the last row, whereas 0.999 * 2000 = 1998 is already
// the column before the last.
TEST(ImagePaletteColour, LastRowAndColumnOfALargePictureAreReached)
{
    QImage picture(2000, 1500, QImage::Format_RGB32);
    picture.fill(0xFF000000);
    picture.setPixel(1999, 1499, 0xFFFFFFFF);
    EXPECT_EQ(ImagePalette::colour(picture, {1, 1}), TvColor(1, 1, 1, 1));
    EXPECT_EQ(ImagePalette::colour(picture, {0.9995, 0.9997}), TvColor(1, 1, 1, 1));
    EXPECT_EQ(ImagePalette::colour(picture, {0.999, 0.999}), TvColor(0, 0, 0, 1));
}

// This limit is far lower than the one half used for sampling: 2 / 255 = 0.0078 is refused and 3 /
// 255 = 0.0118 is read. The colour comes back with alpha divided out and set to 1, so red stored
// as 3 at alpha 3 returns as full red.
TEST(ImagePaletteColour, AlphaAboveOneHundredthIsRead)
{
    struct Case {
        const char* name;
        QRgb straight;
        bool read;
    };
    const Case cases[] = {{"clear", qRgba(255, 0, 0, 0), false},
                          {"alpha 2", qRgba(255, 0, 0, 2), false},
                          {"alpha 3", qRgba(255, 0, 0, 3), true},
                          {"half", qRgba(255, 0, 0, 128), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = ImagePalette::colour(flat(3, 3, c.straight, QImage::Format_ARGB32), {0.5, 0.5});
        ASSERT_EQ(got.has_value(), c.read);
        if (got) {
            EXPECT_EQ(*got, TvColor(1, 0, 0, 1));
        }
    }
}
