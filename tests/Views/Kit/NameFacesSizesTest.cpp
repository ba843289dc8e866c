// Another face's letters and ideographs beside the own face's, at every
// size and in menus. Run by CTest with each font set as well.
#include "NameFacesFixture.h"

namespace {

// The rows of ink the character at `index` of a drawn line takes, counted on
// the image the line was drawn on: what the eye sees, hinting and all.
int drawnRows(const QImage& image, const QTextLine& line, double left, int index, int length)
{
    const int from = int(std::floor(left + line.cursorToX(index)));
    const int to = int(std::ceil(left + line.cursorToX(index + length)));
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = std::max(0, from); x < std::min(image.width(), to); ++x) {
            if (qAlpha(row[x]) >= 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

} // namespace

// Letters another face draws stand as tall as the own face's, as drawn, at
// every size the views use: capitals as H and small letters as x, within a
// pixel, in Cyrillic and Greek alike. Ideographs and kana take the own
// face's em as their box, whatever the Latin letters of their face.
TEST_F(NameFacesEverywhere, AnotherFacesLettersAndIdeographsStandAsTallAsTheOwnFacesAtEverySize)
{
    // Each letter beside the own face's letter of its height; ideographs and kana alone.
    const QString text = QStringLiteral("Hx \u041D\u043D \u0397\u03BA \u56FD\u306E\u3051");
    const std::pair<char32_t, char32_t> alike[] = {{U'\u041D', U'H'}, {U'\u043D', U'x'}, {U'\u0397', U'H'}, {U'\u03BA', U'x'}};
    const char32_t ideographs[] = {U'\u56FD', U'\u306E', U'\u3051'};
    struct Design {
        const char* what;
        std::function<QFont(double)> font;
        std::vector<double> sizes;
    };
    // The sizes the views set text in, before the type size (the smaller
    // monospaced sizes draw only the app's own capitals labels).
    const Design designs[] = {
        {"sans", [](double size) { return Typeface::sans(size, QFont::Normal); }, {9.5, 10, 10.5, 11, 11.5, 12, 12.5, 13}},
        {"mono", [](double size) { return Typeface::mono(size, QFont::Normal); }, {8.5, 9, 9.5, 10, 11, 12, 13, 15}},
        {"serif", [](double size) { return Typeface::mincho(size, QFont::Normal); }, {10, 11, 12, 12.5, 13, 14, 15, 19}},
    };
    for (const Design& design : designs) {
        for (const double size : design.sizes) {
            for (const double factor : Typeface::typeSizeFactors) {
                const QFont font = design.font(size * factor);
                const std::string where = std::string(design.what) + " at " + std::to_string(size * factor);
                const QRawFont own = ownFaceOf(font);
                const Typeset set(font, text);
                const QTextLine line = set.shapedLine().lineAt(0);
                QImage image(int(std::ceil(set.width())) + 8, int(std::ceil(set.height())) + 8,
                             QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                {
                    QPainter painter(&image);
                    painter.setPen(Qt::black);
                    set.draw(painter, QRectF(4, 4, image.width() - 8, set.height()), Qt::AlignLeft | Qt::AlignTop);
                }
                const auto rowsOf = [&](char32_t c) {
                    const int at = int(set.text().indexOf(QString::fromUcs4(&c, 1)));
                    return at < 0 ? -1 : drawnRows(image, line, 4, at, 1);
                };
                for (const auto& [c, latin] : alike) {
                    if (own.supportsCharacter(c) || !someFaceInSetHolds(c))
                        continue;
                    const Typeset::Run* run = runAt(set, int(set.text().indexOf(QString::fromUcs4(&c, 1))));
                    ASSERT_TRUE(run);
                    // Capitals within a pixel; small letters too, unless the faces'
                    // proportions differ by more: then by as much as they differ.
                    // Where the line holds the face smaller, never taller than the own.
                    const QRawFont face = ownFaceOf(run->font);
                    const bool capitalLetter = QChar::isUpper(c);
                    const double spread =
                        std::abs(inkTop(font, U'H') * inkTop(run->font, U'x') / inkTop(run->font, U'H') - inkTop(font, U'x'));
                    const double allowed = capitalLetter ? 1.0 : std::max(1.0, std::ceil(spread));
                    const QFontMetricsF metrics(run->font);
                    const bool lineBound =
                        metrics.ascent() >= set.ascent() - 0.5 || metrics.descent() >= set.descent() - 0.5;
                    const std::string what = where + ": U+" + QString::number(uint(c), 16).toStdString() + " beside " +
                                             char(latin) + " in " + face.familyName().toStdString() + " (" +
                                             std::to_string(rowsOf(c)) + " rows against " +
                                             std::to_string(rowsOf(latin)) + ")";
                    if (lineBound)
                        EXPECT_LE(rowsOf(c) - rowsOf(latin), allowed) << what;
                    else
                        EXPECT_LE(std::abs(rowsOf(c) - rowsOf(latin)), allowed) << what;
                }
                const double em = QFontInfo(font).pixelSize();
                for (const char32_t c : ideographs) {
                    if (own.supportsCharacter(c) || !someFaceInSetHolds(c))
                        continue;
                    const int at = int(set.text().indexOf(QString::fromUcs4(&c, 1)));
                    ASSERT_GE(at, 0);
                    // As wide as the own em, or as large as the line allows.
                    const Typeset::Run* run = runAt(set, at);
                    ASSERT_TRUE(run);
                    const QFontMetricsF metrics(run->font);
                    const bool lineBound = metrics.ascent() >= set.ascent() - 0.5 || metrics.descent() >= set.descent() - 0.5;
                    if (!lineBound) {
                        EXPECT_NEAR(line.cursorToX(at + 1) - line.cursorToX(at), em, 1.0)
                            << where << ": U+" << std::hex << unsigned(c) << "'s box in " << faceAt(set, at).toStdString()
                            << " at " << std::dec << run->font.pointSizeF() << " pt, ascent " << metrics.ascent() << " of "
                            << set.ascent() << ", descent " << metrics.descent() << " of " << set.descent();
                    }
                    // Drawn at most the line's height: a row keeps its height.
                    EXPECT_LE(rowsOf(c), int(std::ceil(set.ascent() + set.descent())));
                }
            }
        }
    }
}

// Kana a menu's face lacks stand beside its letters as they stand in a label:
// the Window menu's titles, the role menu's names and the Load Palette menu's
// palettes, at the default and the largest type size. The desktop's face,
// with its shorter line, set them smaller.
TEST_F(NameFacesEverywhere, KanaInMenusStandBesideTheirLettersAsInALabel)
{
    if (!someFaceInSetHolds(U'\u306E'))
        GTEST_SKIP() << "no face of the set holds kana";
    static QObject styleOwner;
    MenuTheme::install(&styleOwner);
    const QString name = QStringLiteral("\u041D \u306E");
    // How far the kana and the capital reach above the baseline, as drawn in `widget`.
    const auto heights = [&name](QWidget& widget) -> std::pair<double, double> {
        const NameTextItem* capital = nullptr;
        const NameTextItem* kana = nullptr;
        const QList<NameTextItem> items = nameItemsDrawn(widget);
        for (const NameTextItem& item : items) {
            if (item.text.contains(u'\u041D') && !capital)
                capital = &item;
            if (item.text.contains(u'\u306E') && !kana)
                kana = &item;
        }
        if (!capital || !kana)
            return {0, 0};
        return {inkTop(kana->font, U'\u306E'), inkTop(capital->font, U'\u041D')};
    };
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        Preferences::shared().setTypeSize(size);
        const std::string at = size == TypeSize::regular ? "regular" : "largest";
        QMenu window;
        window.addAction(name);
        static ClosureMenu closures;
        std::unique_ptr<QMenu> role =
            closures.build({ClosureMenu::Item::row(name, TvColor(0.2, 0.4, 0.6, 1), false, [] {})});
        QMenu palettes;
        PaletteList::row(palettes, {name, std::nullopt, std::nullopt, std::nullopt}, workspaceFor());
        const std::pair<const char*, QMenu*> menus[] = {{"the Window menu", &window}, {"a role menu", role.get()},
                                                         {"the Load Palette menu", &palettes}};
        for (const auto& [what, menu] : menus) {
            menu->ensurePolished();
            menu->resize(menu->sizeHint());
            const auto [kana, capital] = heights(*menu);
            ASSERT_GT(capital, 0) << what;
            // A label of the menu's size, in the face labels are set in.
            QFont labelFont = Typeface::sans(12, QFont::Normal);
            labelFont.setPointSizeF(QFontInfo(menu->font()).pointSizeF());
            TextLine label(name, labelFont, [](const Palette& p) { return p.ink; });
            label.resize(label.sizeHint());
            const auto [labelKana, labelCapital] = heights(label);
            ASSERT_GT(labelCapital, 0) << what;
            EXPECT_NEAR(kana / capital, labelKana / labelCapital, 0.5 / capital)
                << what << " at " << at << ": kana " << kana / capital << " of a capital, in a label "
                << labelKana / labelCapital;
        }
    }
    Preferences::shared().setTypeSize(TypeSize::regular);
}
