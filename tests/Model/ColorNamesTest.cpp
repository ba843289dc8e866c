/*
 * Checks how a colour gets its name from a tab-separated list: which lines count as entries, which
 * entry wins and what is given when the list cannot be opened. Small lists in a temporary folder
 * pin down the parsing, and the bundled list is compared with a plain linear search by OKLab
 * distance. The remaining tests ask one object from many threads and start reading ahead before
 * asking, expecting the same names as a plain lookup.
 */
#include "Model/ColorNames.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <vector>

namespace {

// The returned path lasts only as long as dir, because QTemporaryDir removes its folder when
// destroyed. Leaving the function closes f, so the text is on disk before a caller opens the path.
// A second call with the same dir overwrites the first list.
QString writeList(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("colornames.tsv"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

} // namespace

TEST(ColorNames, ListRulesAndTies)
{
    QTemporaryDir dir;
    // Five of the nine lines become entries. The header, the line with a bad hex, the line without
    // a tab and the empty line are dropped, while the repeated red still counts.
    const QString path = writeList(dir, "hex\tname\n"
                                        "not a colour\tSkipped\n"
                                        "no tab here\n"
                                        "\n"
                                        "#FF0000\tFirst Red\n"
                                        "ff0000\tSecond Red\n"
                                        " 0x00ff00 \tGreen \n"
                                        "#0000FF80\tBlue\twith tab\n"
                                        "fff\tWhite\n");
    ColorNames names(path);
    EXPECT_EQ(names.count(), 5);
    // Both reds are at the same distance, and the earlier line wins.
    EXPECT_EQ(names.name(TvColor(1, 0, 0)), u"First Red");
    // Blanks around the hex are ignored, but the name keeps its trailing space.
    EXPECT_EQ(names.name(TvColor(0, 1, 0)), u"Green ");
    EXPECT_EQ(names.name(TvColor(0, 0, 1, 0.2)), u"Blue\twith tab");
    EXPECT_EQ(names.name(TvColor(0.95, 0.95, 0.95)), u"White");
    // Alpha never changes the name.
    EXPECT_EQ(names.name(TvColor(0.9, 0.1, 0.1, 0.01)), u"First Red");
}

TEST(ColorNames, CacheKeyRounding)
{
    QTemporaryDir dir;
    ColorNames names(writeList(dir, "#808080\tMid Grey\n#818181\tNext Grey\n"));
    // 0.5 * 255 is 127.5 and 0.501 * 255 is 127.755. Both round to 128, hex 80, so they must share
    // one name.
    EXPECT_EQ(names.name(TvColor(0.5, 0.5, 0.5, 1)), u"Mid Grey");
    EXPECT_EQ(names.name(TvColor(0.501, 0.5, 0.5, 0.3)), u"Mid Grey");
}

TEST(ColorNames, MissingListGivesHex)
{
    ColorNames names(QStringLiteral("/nonexistent/colornames.tsv"));
    EXPECT_EQ(names.name(TvColor(0.5, 0.5, 0.5, 1)), u"#808080");
    EXPECT_EQ(names.count(), 0);
}

TEST(ColorNames, BundledListMatchesLinearSearch)
{
    // The index must give exactly what a linear pass in list order gives.
    QFile file(ColorNames::defaultListPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    struct Entry {
        TvColor::Lab lab;
        QString name;
    };
    std::vector<Entry> entries;
    const QString text = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            continue;
        if (const auto c = TvColor::fromHex(line.left(tab)))
            entries.push_back({c->oklab(), line.mid(tab + 1).toString()});
    }
    // A short or empty list would make the comparison below prove little, and entries[best] needs
    // at least one entry.
    ASSERT_GT(entries.size(), 30000u);
    ColorNames names(ColorNames::defaultListPath);
    EXPECT_EQ(names.count(), qsizetype(entries.size()));

    // The fixed seed gives the same colours on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 3000; ++i) {
        TvColor c(byte(rng) / 255.0, byte(rng) / 255.0, byte(rng) / 255.0);
        // For i = 20 the out-of-gamut colour is used. For i = 10 the seven characters after the
        // first line break from position 970 are read as a hex, and the random colour stays if
        // they do not parse.
        if (i % 10 == 0) // some exact list colours and out-of-gamut ones
            c = i % 20 == 0 ? TvColor(1.3, -0.2, 0.5) : TvColor::fromHex(text.mid(text.indexOf(u'\n', i * 97) + 1, 7)).value_or(c);
        const auto q = c.oklab();
        std::size_t best = 0;
        double bestD = DBL_MAX;
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const double dL = q.L - entries[k].lab.L;
            const double da = q.a - entries[k].lab.a;
            const double db = q.b - entries[k].lab.b;
            const double d = dL * dL + da * da + db * db;
            // The strict comparison keeps the first of several equally near entries, which is the
            // tie rule the index must follow.
            if (d < bestD) {
                bestD = d;
                best = k;
                if (d == 0)
                    break;
            }
        }
        ASSERT_EQ(names.name(c), entries[best].name) << c.hex().toStdString();
    }
}

TEST(ColorNames, ManyThreadsAtOnce)
{
    ColorNames names(ColorNames::defaultListPath);
    const auto colour = [](int i) {
        return TvColor((i * 37 % 256) / 255.0, (i * 91 % 256) / 255.0, (i * 13 % 256) / 255.0);
    };
    std::vector<QString> got(64);
    // The vector has its full size beforehand and is written by index, so it never reallocates
    // while the threads run.
    TestSupport::onThreads(64, [&](int i) { got[i] = names.name(colour(i)); });
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(got[i], names.name(colour(i)));
}

// Names read ahead on their own thread are the names read on this one; asking
// ahead again, while reading or after, and ending the list meanwhile are safe.
TEST(ColorNames, ReadAheadGivesTheSameNames)
{
    // The components depend on i modulo 256, so the 300 colours repeat the first 44, and 1000 and
    // 1001 give the same colours as 232 and 233. The later request therefore asks again for
    // colours of the first batch.
    const auto colour = [](int i) {
        return TvColor((i * 53 % 256) / 255.0, (i * 17 % 256) / 255.0, (i * 201 % 256) / 255.0);
    };
    std::vector<TvColor> colours;
    for (int i = 0; i < 300; ++i)
        colours.push_back(colour(i));
    ColorNames plain(ColorNames::defaultListPath);
    {
        ColorNames ahead(ColorNames::defaultListPath);
        ahead.loadAhead(colours);
        ahead.loadAhead(colours);
        for (int i = 0; i < 300; i += 7)
            EXPECT_EQ(ahead.name(colours[std::size_t(i)]), plain.name(colours[std::size_t(i)]));
        ahead.loadAhead({colour(1000), colour(1001)});
        EXPECT_EQ(ahead.name(colour(1000)), plain.name(colour(1000)));
        EXPECT_EQ(ahead.count(), plain.count());
    }
    // Ended while it reads.
    ColorNames(ColorNames::defaultListPath).loadAhead(colours);
}
