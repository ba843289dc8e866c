/*
 * Checks the spectral table, the base spectra and the conversions built on them. The stored table
 * is first compared with a data file. The later tests send spectra through apply with that table
 * to get XYZ, then on to RGB with a second matrix or to OKLab. The product itself is tested on
 * small matrices, including the order in which it adds.
 */
#include "TaveloMix/Stage1/SpectralData.h"
#include "TaveloMix/Stage1/ReflectanceCIE.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

using namespace TaveloMix;
using SpectralData::Vector3;

namespace {

// This is also what the row gives for a flat spectrum of 1.
double rowSum(const SpectralData::Spectrum& row)
{
    double sum = 0;
    for (const double v : row)
        sum += v;
    return sum;
}

// The verified table, parsed with from_chars (locale-independent, round-trips repr()).
std::vector<std::vector<double>> readTable(const QString& path)
{
    QFile file(path);
    // An unreadable file gives no rows, which the caller's check for three rows turns into a
    // failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<std::vector<double>> rows;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Splitting a file that ends in a newline leaves an empty last piece, so blank lines are
        // skipped along with # lines.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        std::vector<double> row;
        for (const QByteArray& field : line.split('\t')) {
            double v = 0;
            // from_chars stops at the first character it cannot use and still reports success, so
            // "0.5x" is caught only by comparing end with the end of the field.
            const auto [end, ec] = std::from_chars(field.constData(), field.constData() + field.size(), v);
            EXPECT_TRUE(ec == std::errc{} && end == field.constData() + field.size()) << field.constData();
            // A bad field is reported but still added, which keeps the later columns in their
            // places.
            row.push_back(v);
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(SpectralData, CmfIsTheVerifiedTableExactly)
{
    const auto table = readTable(TestSupport::dataPath(QStringLiteral("mix/spectral-cmf.tsv")));
    ASSERT_EQ(table.size(), 3u);
    for (std::size_t row = 0; row < 3; ++row) {
        // Checked before the loop, because a short row would otherwise be read past its end.
        ASSERT_EQ(table[row].size(), SpectralData::sampleCount);
        for (std::size_t i = 0; i < SpectralData::sampleCount; ++i)
            EXPECT_EQ(SpectralData::cmf[row][i], table[row][i]) << "row " << row << " sample " << i;
    }
}

TEST(SpectralData, CmfCheckValues)
{
    EXPECT_EQ(SpectralData::cmf[0][0], 6.46919989576e-05);
    EXPECT_EQ(SpectralData::cmf[1][18], 0.0941521856862608);
    // The third row is exactly zero from sample 27 on, so no tolerance is needed.
    for (std::size_t i = 27; i < SpectralData::sampleCount; ++i)
        EXPECT_EQ(SpectralData::cmf[2][i], 0.0) << "sample " << i;
    // The rounded table sums within a few units in the last place of the reference sums.
    EXPECT_NEAR(rowSum(SpectralData::cmf[0]), 0.9501640907909388, 1e-15);
    EXPECT_NEAR(rowSum(SpectralData::cmf[1]), 0.9999999999999998, 1e-15);
    EXPECT_NEAR(rowSum(SpectralData::cmf[2]), 1.0881335471691704, 1e-15);
}

TEST(SpectralData, WhiteAndFlatGreyUnderD65)
{
    // The white spectrum is not quite a flat 1: its X is 0.950456, while the first row sums to
    // 0.950164.
    const Vector3 white = SpectralData::apply(SpectralData::cmf, SpectralData::BaseSpectra::w);
    EXPECT_NEAR(white[0], 0.950455927051671, 1e-12);
    EXPECT_NEAR(white[1], 1.0, 1e-12);
    EXPECT_NEAR(white[2], 1.089057750759880, 1e-12);

    // The second row sums to 1, so a flat spectrum gives its own level back as Y.
    SpectralData::Spectrum grey;
    grey.fill(0.02);
    EXPECT_NEAR(SpectralData::apply(SpectralData::cmf, grey)[1], 0.02, 1e-15);
}

TEST(SpectralData, EachBaseSpectrumGivesItsUnitColour)
{
    namespace Base = SpectralData::BaseSpectra;
    const struct {
        const char* name;
        // A reference, so the rows test the library's own arrays instead of copies.
        const SpectralData::Spectrum& spectrum;
        Vector3 rgb;
    } cases[] = {
        {"w", Base::w, {1, 1, 1}}, {"c", Base::c, {0, 1, 1}}, {"m", Base::m, {1, 0, 1}},
        {"y", Base::y, {1, 1, 0}}, {"r", Base::r, {1, 0, 0}}, {"g", Base::g, {0, 1, 0}},
        {"b", Base::b, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        // The inner product gives XYZ from the spectrum and the outer one gives RGB from XYZ.
        const Vector3 rgb = SpectralData::apply(SpectralData::Conversion::xyzToRGB,
                                                SpectralData::apply(SpectralData::cmf, c.spectrum));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(rgb[k], c.rgb[k], 1e-14) << c.name << " component " << k;
    }
}

TEST(SpectralData, ApplyAddsFromTheFirstColumnAndAllowsEmptyMatrices)
{
    const std::array<std::array<double, 3>, 0> empty{};
    EXPECT_TRUE(SpectralData::apply(empty, Vector3{1, 2, 3}).empty());

    // Rows shorter than the vector use only their own length.
    const std::array<std::array<double, 2>, 2> shortRows{{{1, 2}, {3, 4}}};
    // 1 * 10 + 2 * 100 = 210 and 3 * 10 + 4 * 100 = 430; the 1000 is never used.
    const auto out = SpectralData::apply(shortRows, Vector3{10, 100, 1000});
    EXPECT_EQ(out[0], 210);
    EXPECT_EQ(out[1], 430);

    // Left to right: (1e16 + 1) - 1e16 is 0 in doubles, whereas 1 + (1e16 - 1e16) would be 1.
    const std::array<std::array<double, 3>, 1> order{{{1e16, 1, -1e16}}};
    EXPECT_EQ(SpectralData::apply(order, Vector3{1, 1, 1})[0], 0.0);
}

TEST(ReflectanceCIE, WhiteIsOKLabOne)
{
    // White here is the base spectrum seen through the table, so this also ties the OKLab
    // conversion to the spectral data.
    const auto lab =
        ReflectanceCIE::oklab(SpectralData::apply(SpectralData::cmf, SpectralData::BaseSpectra::w));
    EXPECT_NEAR(lab.L, 1.0, 1e-15);
    EXPECT_NEAR(lab.a, 0.0, 1e-15);
    EXPECT_NEAR(lab.b, 0.0, 1e-15);
}

TEST(ReflectanceCIE, ZeroAndNegativeLMS)
{
    EXPECT_EQ(ReflectanceCIE::oklab({0, 0, 0}), (ReflectanceCIE::OKLab{0, 0, 0}));

    // A strongly negative XYZ makes every LMS negative: real cube roots, no NaN.
    const auto lab = ReflectanceCIE::oklab({-0.5, -0.5, -0.5});
    // std::pow with a negative base and an exponent of 1/3 would give NaN, whereas a real cube
    // root keeps the sign, so L comes out negative.
    EXPECT_FALSE(std::isnan(lab.L) || std::isnan(lab.a) || std::isnan(lab.b));
    EXPECT_LT(lab.L, 0);
}

TEST(ReflectanceCIE, XYZRoundTripsThroughOKLab)
{
    const Vector3 samples[] = {{0.95047, 1.0, 1.08883},
                               {0.2, 0.1, 0.05},
                               {0.05, 0.3, 0.7},
                               {0.4124, 0.2126, 0.0193},
                               {-0.1, 0.2, 0.3}};
    for (const Vector3& v : samples) {
        const Vector3 back = ReflectanceCIE::xyz(ReflectanceCIE::oklab(v));
        // The tolerance is absolute up to a magnitude of 1 and grows with the component above
        // that: 1.08883 allows about 1.09e-14.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(back[k], v[k], 1e-14 * std::max(1.0, std::fabs(v[k]))) << "component " << k;
    }
}
