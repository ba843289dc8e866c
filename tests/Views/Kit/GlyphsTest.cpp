/*
 * Checks the icons and marks of the kit from the file that is found to the pixels that are
 * painted. An SVG becomes an SvgImage, which is drawn either as a template in a given tint or in
 * its own colours. SymbolImage finds one by system name, DrawnSymbols holds ready coverage for
 * some files at fixed pixel sizes, and SymbolCache chooses between the two, so these tests compare
 * the routes pixel by pixel. The last tests cover two widgets, SealMark and KeyCaps, through their
 * size hints and grabs. When TAVELO_SAVE_GRABS is set, those also save pictures into the folder it
 * names.
 */
#include "Services/Typeface.h"
#include "Views/Kit/Images/AppGlyph.h"
#include "Views/Kit/Images/DrawnSymbols.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Text/KeyCaps.h"
#include "Views/Kit/Swatches/SealMark.h"
#include "Views/Kit/Images/SymbolImage.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The rows refer to the optionals the accessors return, not to copies. The last check compares
// addresses: a second call must give the same object, not an equal one.
TEST(AppGlyph, EveryImageLoadsAsItsKind)
{
    struct Row {
        const char* name;
        const std::optional<SvgImage>& image;
        bool isTemplate;
        QSizeF size;
    };
    const Row rows[] = {
        {"durivid", AppGlyph::durivid(), true, QSizeF(15, 15)},
        {"addToPalette", AppGlyph::addToPalette(), true, QSizeF(15, 15)},
        {"tearOut", AppGlyph::tearOut(), true, QSizeF(15, 15)},
        {"colourTriangle", AppGlyph::colourTriangle(), true, QSizeF(15, 15)},
        {"markSumi", AppGlyph::markSumi(), false, QSizeF(64, 64)},
        {"markWashi", AppGlyph::markWashi(), false, QSizeF(64, 64)},
        {"markTyped", AppGlyph::markTyped(), true, QSizeF(32, 32)},
    };
    for (const Row& row : rows) {
        // An empty optional must stop the test here, as the next lines read through it.
        ASSERT_TRUE(row.image.has_value()) << row.name;
        EXPECT_EQ(row.image->isTemplate(), row.isTemplate) << row.name;
        EXPECT_EQ(row.image->size(), row.size) << row.name;
    }
    // The same object every time: loaded once.
    EXPECT_EQ(&AppGlyph::durivid(), &AppGlyph::durivid());
}

// The Icons folder is made but left empty, so a hit can come only from the second root, and the
// search must go on past a root that lacks the file.
TEST(AppGlyph, LooksInIconsFirstThenAtTheTop)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Icons"));
    // The drawing is 8 × 8 so that its own size differs from the 15 × 15 an icon is given: the
    // size that comes back tells which rule was used.
    const QByteArray square =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)";
    // The file closes when the lambda returns, so its data is on disk before anything is loaded.
    // ASSERT_TRUE works here because the lambda returns nothing.
    const auto write = [](const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write(dir.filePath(QStringLiteral("top-only.svg")), square);
    write(dir.filePath(QStringLiteral("broken.svg")), "not an image");
    // Both roots end in a slash; the path of a QTemporaryDir has none, so it is added.
    const QStringList roots{dir.filePath(QStringLiteral("Icons/")), dir.path() + QStringLiteral("/")};
    const auto top = AppGlyph::load(QStringLiteral("top-only"), roots);
    ASSERT_TRUE(top.has_value());
    // load() gives an icon 15 × 15 whatever the file says, while loadMark() below keeps the 8 × 8
    // of the file and is no template.
    EXPECT_EQ(top->size(), QSizeF(15, 15));
    EXPECT_FALSE(AppGlyph::load(QStringLiteral("absent"), roots));
    // This file is there but holds no image, and gives an empty result just as a missing one does.
    EXPECT_FALSE(AppGlyph::loadMark(QStringLiteral("broken"), roots));
    const auto mark = AppGlyph::loadMark(QStringLiteral("top-only"), roots);
    ASSERT_TRUE(mark.has_value());
    EXPECT_EQ(mark->size(), QSizeF(8, 8));
    EXPECT_FALSE(mark->isTemplate());
}

// With the size left as {} the image takes its own 15 × 15, which at ratio 2 makes 30 × 30 pixels.
// The corner must stay clear, as the tint goes only where the template has ink.
TEST(SvgImage, TemplatesDrawInTheirTint)
{
    const QPixmap pixmap = AppGlyph::colourTriangle()->pixmap(QColor(194, 80, 44), {}, 2);
    EXPECT_EQ(pixmap.size(), QSize(30, 30));
    const QImage image = pixmap.toImage();
    const QColor centre = image.pixelColor(15, 17); // inside the filled triangle
    EXPECT_EQ(centre.rgb(), QColor(194, 80, 44).rgb());
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

// A pixmap draws a template through a layer it lets go, not the ones paint()
// keeps: the two must give the same pixels.
TEST(SvgImage, APixmapHoldsWhatPaintDraws)
{
    struct Case {
        const char* name;
        const std::optional<SvgImage>& image;
        QColor tint;
        double side;
        qreal dpr;
    };
    const Case cases[] = {
        {"template", AppGlyph::colourTriangle(), QColor(194, 80, 44), 15, 1},
        {"template, translucent tint, 2x", AppGlyph::colourTriangle(), QColor(20, 90, 200, 120), 15, 2},
        {"large template", AppGlyph::markTyped(), QColor(240, 240, 240), 64, 1},
        {"full colour", AppGlyph::markSumi(), QColor(194, 80, 44), 32, 2},
        {"template at a fractional size", AppGlyph::colourTriangle(), QColor(194, 80, 44), 13.5, 1},
        {"template at a fractional size, 2x", AppGlyph::durivid(), QColor(240, 240, 240), 13.25, 2},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.image) << c.name;
        // Both sides are brought to one premultiplied format, so the raw channels can be compared.
        const QImage drawn = c.image->pixmap(c.tint, QSizeF(c.side, c.side), c.dpr)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // A fractional side rounds up to whole pixels: 13.5 at ratio 1 gives 14, and 13.25 at
        // ratio 2 is 26.5 and gives 27. The canvas must have the size the pixmap has, or the two
        // could not be compared pixel by pixel.
        const int pixels = int(std::ceil(c.side * c.dpr));
        QImage painted(QSize(pixels, pixels), QImage::Format_ARGB32_Premultiplied);
        painted.setDevicePixelRatio(c.dpr);
        painted.fill(Qt::transparent);
        QPainter painter(&painted);
        painter.setRenderHint(QPainter::Antialiasing);
        c.image->paint(painter, QRectF(0, 0, c.side, c.side), c.tint);
        painter.end();
        ASSERT_EQ(drawn.size(), painted.size()) << c.name;
        // The largest difference in a single channel over the whole picture, and the number of
        // pixels with any ink at all.
        int worst = 0;
        qint64 covered = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y);
                const QRgb b = painted.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                covered += qAlpha(a) > 0;
            }
        }
        // A difference of 1 in a channel is let through as rounding. The count after it keeps two
        // blank pictures from passing as equal: at 30 × 30 more than 45 pixels need ink.
        EXPECT_LE(worst, 1) << c.name;
        EXPECT_GT(covered, drawn.width() * drawn.height() / 20) << c.name;
    }
}

// Painted again in another tint or size, a template is drawn afresh, not taken from the last one.
TEST(SvgImage, EachTintAndSizePaintsItsOwn)
{
    const auto& glyph = AppGlyph::colourTriangle();
    ASSERT_TRUE(glyph);
    struct Case {
        QColor tint;
        double side;
    };
    // The first tint comes back after another, and the second comes back at twice the size. A kept
    // layer matched by tint alone, or by size alone, would give a wrong picture in one of these
    // steps.
    const Case cases[] = {{QColor(194, 80, 44), 15}, {QColor(20, 90, 200), 15}, {QColor(194, 80, 44), 15},
                          {QColor(20, 90, 200), 30}};
    for (const Case& c : cases) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        glyph->paint(painter, QRectF(0, 0, c.side, c.side), c.tint);
        painter.end();
        // The point scales with the side: at 15 it is (7, 8), at 30 it is (15, 17).
        const QPoint centre(int(c.side / 2), int(c.side * 17 / 30)); // inside the filled triangle
        const QColor got = image.pixelColor(centre);
        EXPECT_GT(got.alpha(), 200) << c.side;
        // Reading a premultiplied pixel as a plain colour divides by its alpha, which can move a
        // channel a little, hence the margin of 3.
        EXPECT_NEAR(got.red(), c.tint.red(), 3) << c.side;
        EXPECT_NEAR(got.green(), c.tint.green(), 3) << c.side;
        EXPECT_NEAR(got.blue(), c.tint.blue(), 3) << c.side;
        EXPECT_EQ(image.pixelColor(int(c.side) + 2, int(c.side) + 2).alpha(), 0) << c.side;
    }
}

// A symbol is asked for by its system name, and fileFor() turns that into the name of the file,
// here "pipette" for "eyedropper". A name that is not known gives an empty optional.
TEST(SymbolImage, SystemNamesMapToLucide)
{
    EXPECT_EQ(SymbolImage::fileFor(u"eyedropper"), QStringLiteral("pipette"));
    const auto dropper = SymbolImage::named(u"eyedropper");
    ASSERT_TRUE(dropper.has_value());
    EXPECT_TRUE(dropper->isTemplate());
    EXPECT_EQ(dropper->size(), QSizeF(24, 24));
    EXPECT_FALSE(SymbolImage::named(u"no.such.symbol"));
}

// Menus hold many icons that never show: each reads its image when first drawn, once.
TEST(SymbolImage, AMenuIconReadsItsImageWhenFirstDrawn)
{
    // The loader counts its own calls, so the test sees when the image is read and how often.
    int reads = 0;
    const QIcon icon = SvgImage::deferredMenuIcon([&reads] {
        ++reads;
        return SymbolImage::named(u"eyedropper");
    });
    const QIcon copy = icon; // menus copy their actions' icons
    EXPECT_FALSE(copy.isNull());
    // Neither copying the icon nor asking whether it is null may read the image.
    EXPECT_EQ(reads, 0);
    const QImage drawn = copy.pixmap(QSize(24, 24)).toImage();
    EXPECT_EQ(reads, 1);
    const QImage direct = SymbolImage::named(u"eyedropper")->menuIcon().pixmap(QSize(24, 24)).toImage();
    EXPECT_EQ(drawn, direct) << "the same picture as an icon read at once";
    // Two blank pictures would be equal too, so some pixels must be more than half opaque.
    int opaque = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            opaque += drawn.pixelColor(x, y).alpha() > 128;
    EXPECT_GT(opaque, 10);
    (void)icon.pixmap(QSize(16, 16), QIcon::Disabled);
    // The original is drawn here after its copy, at another size and in another mode. Copies of a
    // QIcon share one engine, so the image read for the copy serves both.
    EXPECT_EQ(reads, 1) << "read once, whatever is drawn after";

    // An image that cannot be read leaves an icon that draws nothing.
    const QIcon broken = SvgImage::deferredMenuIcon([] { return SvgImage::fromData("not svg", true); });
    const QImage none = broken.pixmap(QSize(16, 16)).toImage();
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < none.width(); ++x)
            ASSERT_EQ(none.pixelColor(x, y).alpha(), 0);
    // An unknown name gives a null icon, so a caller can tell before anything is drawn.
    EXPECT_TRUE(SymbolImage::menuIcon(u"no.such.symbol").isNull());
    EXPECT_FALSE(SymbolImage::menuIcon(u"eyedropper").isNull());
}

// The symbols drawn when the program is built stand in for their SVG files:
// each must give the very pixmap its file gives, at every size and ratio that
// comes to its pixels, in any tint.
TEST(DrawnSymbols, EachGivesThePixmapItsFileGives)
{
    // With no entries the loop below would pass without checking anything.
    ASSERT_FALSE(DrawnSymbols::entries().empty());
    const QColor tints[] = {Qt::black, QColor(240, 240, 240), QColor(194, 80, 44), QColor(20, 90, 200, 120)};
    const qreal ratios[] = {1, 1.25, 1.5, 2};
    for (const DrawnSymbols::Entry& entry : DrawnSymbols::entries()) {
        const QString file = QStringView(entry.file).toString();
        QFile svg(QStringLiteral(":/Icons/Symbols/") + file + QStringLiteral(".svg"));
        ASSERT_TRUE(svg.open(QIODevice::ReadOnly)) << file.toStdString();
        const auto image = SvgImage::fromData(svg.readAll(), true);
        ASSERT_TRUE(image) << file.toStdString();
        const QSize pixels(entry.width, entry.height);
        // The address is compared, so no two entries may have the same file and pixel size: find()
        // could give only one of them.
        EXPECT_EQ(DrawnSymbols::find(file, pixels), &entry);
        // An entry 24 pixels wide, say, is asked for at ratio 2 with sides of 12 and 11.55: the
        // second comes to 23.1 pixels, which still rounds up to 24.
        for (const qreal dpr : ratios) {
            // The whole size that fills the pixels, and the smallest that still rounds up to them.
            for (const double side : {entry.width / dpr, (entry.width - 0.9) / dpr}) {
                for (const QColor& tint : tints) {
                    const QString where = file + u' ' + QString::number(side) + u'@' + QString::number(dpr) +
                                          u' ' + tint.name(QColor::HexArgb);
                    // The height follows from the proportions of the entry, so a symbol that is
                    // not square keeps its shape.
                    const QSizeF size(side, side * entry.height / entry.width);
                    const QPixmap drawn = SvgImage::templatePixmap(entry.coverage(), pixels, tint, size, dpr);
                    // A null pixmap on both sides would compare as equal below, so it is ruled out
                    // first.
                    ASSERT_FALSE(drawn.isNull()) << where.toStdString();
                    const QPixmap rendered = image->pixmap(tint, size, dpr);
                    // Comparing two QImages looks at size, format and pixels but not at the ratio,
                    // which is why that has its own check.
                    EXPECT_EQ(drawn.devicePixelRatio(), rendered.devicePixelRatio()) << where.toStdString();
                    // Here the pixels must be equal with no margin, unlike the pixmap and paint()
                    // above, since a drawn symbol takes the place of its file.
                    ASSERT_EQ(drawn.toImage(), rendered.toImage()) << where.toStdString();
                }
            }
        }
    }
}

// The cache takes a drawn symbol where it has one at the asked pixels, and
// the SVG file elsewhere: either way the pixmap is the file's.
TEST(DrawnSymbols, TheCacheGivesWhatTheSymbolsFileGives)
{
    struct Case {
        const char* name;
        double side;
        qreal dpr;
        bool drawn; // among the drawn sizes
    };
    const Case cases[] = {
        {"eyedropper", 13.2, 1, true},
        {"eyedropper", 14.4, 2, true},
        {"chevron.down", 7.8, 1, true},
        {"chevron.down", 10.8, 2, true},
        {"plus", 12, 1, true},
        {"square.and.arrow.up", 14.4, 1, true},
        // The Library's, at GlyphButton::symbolBox's 1.2 × point size, and
        // its group chevron's box of 9.
        {"magnifyingglass", 11 * 1.2, 1, true},
        {"magnifyingglass", 11 * 1.2, 2, true},
        {"chevron.down", 7 * 1.2, 1, true},
        {"chevron.down", 8 * 1.2, 2, true},
        {"chevron.up", 8 * 1.2, 1, true},
        {"chevron.right", 9, 1, true},
        {"chevron.right", 9, 2, true},
        {"arrow.clockwise", 12 * 1.2, 1, true},
        {"folder", 12 * 1.2, 2, true},
        {"slider.horizontal.3", 12 * 1.2, 1, true},
        {"list.bullet", 10 * 1.2, 2, true},
        {"square.grid.3x3.fill", 10 * 1.2, 1, true},
        {"eyedropper", 13.2, 1.5, false},
        {"books.vertical", 40, 1, false},
        {"trash", 14.4, 1, false},
    };
    const QColor tint(194, 80, 44);
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const QSizeF size(c.side, c.side);
        const auto file = SymbolImage::fileFor(name);
        ASSERT_TRUE(file) << c.name;
        // The side rounds up before the lookup: 13.2 at ratio 1 gives 14 pixels, which is among
        // the drawn sizes for the eyedropper, and at 1.5 it gives 20, which is not.
        const int pixels = int(std::ceil(c.side * c.dpr));
        // This is checked both ways. A row marked false proves that there is no drawn symbol to
        // take, so that the cache has to use the file; without it a change to the drawn sizes
        // could leave one of the two routes untested.
        EXPECT_EQ(DrawnSymbols::find(*file, QSize(pixels, pixels)) != nullptr, c.drawn)
            << c.name << " " << pixels;
        const QPixmap cached = SymbolCache::pixmap(name, size, tint, c.dpr);
        const QPixmap rendered = SymbolImage::named(name)->pixmap(tint, size, c.dpr);
        ASSERT_EQ(cached.toImage(), rendered.toImage()) << c.name << " " << c.side << "@" << c.dpr;
    }
    EXPECT_TRUE(SymbolCache::pixmap(QStringLiteral("no.such.symbol"), QSizeF(15, 15), tint, 1).isNull());
}

// Coverage that is not of the pixmap's size is refused, not read past.
TEST(DrawnSymbols, CoverageOfAnotherSizeGivesNoPixmap)
{
    const DrawnSymbols::Entry& entry = DrawnSymbols::entries().front();
    const QSize pixels(entry.width, entry.height);
    // Twice the size at ratio 1 and the plain size at ratio 2 both need twice the pixels on each
    // side, four times the coverage that the entry holds.
    EXPECT_TRUE(
        SvgImage::templatePixmap(entry.coverage(), pixels, Qt::black, QSizeF(pixels) * 2, 1).isNull());
    EXPECT_TRUE(SvgImage::templatePixmap(entry.coverage(), pixels, Qt::black, QSizeF(pixels), 2).isNull());
    EXPECT_TRUE(SvgImage::templatePixmap(nullptr, pixels, Qt::black, QSizeF(pixels), 1).isNull());
    // The same coverage at its own size is taken, so the refusals above come from the mismatch and
    // not from the entry.
    EXPECT_FALSE(SvgImage::templatePixmap(entry.coverage(), pixels, Qt::black, QSizeF(pixels), 1).isNull());
}

// The drawing changes at exactly 24: 23.5 already gives the character, though its size hint rounds
// up to the same 24 × 24. The hint therefore does not tell which of the two is drawn.
TEST(SealMark, CrestFromTwentyFourPointsElseTheCharacter)
{
    Typeface::registerFonts();
    SealMark mark(24);
    EXPECT_EQ(mark.drawing(), SealMark::Drawing::crest);
    mark.setSize(23.5);
    EXPECT_EQ(mark.drawing(), SealMark::Drawing::character);
    EXPECT_EQ(mark.sizeHint(), QSize(24, 24));

    // The small mark is the seal character in the seal colour of the scheme.
    mark.setScheme(ColorScheme::light);
    // The widget is resized to its new hint before the grab, as nothing lays it out here: it has
    // no parent and is not shown.
    mark.setSize(20);
    mark.resize(mark.sizeHint());
    const QImage image = mark.grab().toImage();
    if (const char* out = std::getenv("TAVELO_SAVE_GRABS"))
        image.save(QString::fromLocal8Bit(out) + QStringLiteral("/seal-small.png"));
    // One pixel near the seal colour is enough, and both loops stop at it. The margins leave room
    // for soft edges, where the ink is blended: alpha above 160 and each channel less than 8 away.
    bool sealInk = false;
    for (int y = 0; y < image.height() && !sealInk; ++y) {
        for (int x = 0; x < image.width() && !sealInk; ++x) {
            const QColor c = image.pixelColor(x, y);
            const QColor seal = Palette::washi().seal;
            sealInk = c.alpha() > 160 && std::abs(c.red() - seal.red()) < 8 &&
                      std::abs(c.green() - seal.green()) < 8 && std::abs(c.blue() - seal.blue()) < 8;
        }
    }
    EXPECT_TRUE(sealInk);
}

// A space or a word in the piece makes it text, even beside a modifier: "⌘K" is a cap but "⌘ K" is
// not. An empty piece counts as a cap.
TEST(KeyCaps, WhichPiecesAreCaps)
{
    struct Row {
        const char* piece;
        bool isCap;
    };
    const Row rows[] = {
        {"⌥⌘P", true},      {"⌘,", true},   {"⌘K", true},       {"or", false},
        {"⌘ Click", false}, {"⌘ K", false}, {"⇧-click", false}, {"", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(KeyCaps::isKeyCombination(QString::fromUtf8(row.piece)), row.isCap) << row.piece;
    EXPECT_EQ(KeyCaps::pieces(QString::fromUtf8("⌘K  or  ⌘J")),
              (QStringList{QString::fromUtf8("⌘K"), QStringLiteral("or"), QString::fromUtf8("⌘J")}));
    // Pieces are parted by two spaces, so four in a row enclose an empty piece: "a", "" and "b".
    EXPECT_EQ(KeyCaps::pieces(QStringLiteral("a    b")).size(), 3); // empty pieces stay
}

// No text is read back here. The test holds the widget to a hint wider than 80 at size 11 and to a
// grab that is not null; the rest is for the eye, in the saved pictures.
TEST(KeyCaps, ShowsLinuxKeyNames)
{
    KeyCaps caps(QString::fromUtf8("⌥⌘P  or  ⇧-click"), 11);
    caps.resize(caps.sizeHint());
    EXPECT_GT(caps.sizeHint().width(), 80);
    const QImage image = caps.grab().toImage();
    EXPECT_FALSE(image.isNull());
    if (const char* out = std::getenv("TAVELO_SAVE_GRABS")) {
        QImage onGround(image.size(), QImage::Format_RGB32);
        // The ratio must match that of the grab, or drawImage() would scale it instead of laying
        // pixel on pixel.
        onGround.setDevicePixelRatio(image.devicePixelRatio());
        onGround.fill(Palette::sumi().ground);
        // The painter is a temporary and ends with this statement, so the picture is finished
        // before it is saved.
        QPainter(&onGround).drawImage(0, 0, image);
        onGround.save(QString::fromLocal8Bit(out) + QStringLiteral("/key-caps.png"));
        // At 48 the mark draws its crest, which the picture of the small seal does not show.
        SealMark crest(48);
        crest.resize(crest.sizeHint());
        crest.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/seal-crest.png"));
    }
}
