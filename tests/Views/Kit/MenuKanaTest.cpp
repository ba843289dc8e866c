// Kana in a menu whose face lacks them take the menu font's em as their box,
// as they do where a CJK face draws them: also from the mincho face we ship,
// which is all a desktop without CJK fonts has, and whose own line is far
// taller than its kana. Run by CTest with each font set as well.
#include "Contrast/ContrastBoard.h"
#include "Contrast/ContrastTestSupport.h"
#include "Model/TypeSize.h"
#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Settings/Preferences.h"
#include "Views/Contrast/ContrastRoleMenu.h"
#include "Views/Kit/Controls/ClosureMenu.h"
#include "Views/Menus/MenuTheme.h"
#include "support/DrawnNames.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

// The advance of `c` in `font`'s own face, in pixels.
double advanceOf(const QFont& font, char32_t c)
{
    const QRawFont raw = ownFaceOf(font);
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
    return glyphs.isEmpty() ? 0.0 : raw.advancesForGlyphIndexes(glyphs).front().x();
}

const QString kana = QStringLiteral("\u304F\u308C\u306A\u3044\u306E\u3051"); // くれないのけ

} // namespace

// The rule, with the mincho face we ship as the face that draws the kana: at
// every type size, in the sans and mono faces menus and labels are set in.
TEST(MenuKana, TheShippedMinchosKanaTakeTheEmOfTheFaceTheyStandIn)
{
    Typeface::registerFonts();
    const QString mincho = QRawFont::fromFont(Typeface::mincho(12, QFont::Normal)).familyName();
    for (const double factor : Typeface::typeSizeFactors) {
        for (const QFont& font : {Typeface::sans(12 * factor, QFont::Normal), Typeface::mono(12 * factor, QFont::Normal)}) {
            const QFont run = Typeset::runFont(font, mincho, kana);
            ASSERT_EQ(QRawFont::fromFont(run).familyName(), mincho);
            const double em = ownFaceOf(font).pixelSize();
            for (const QChar c : kana) {
                SCOPED_TRACE(QString(c).toStdString() + " beside " + font.families().join(u',').toStdString() + " at " +
                             std::to_string(em) + " px");
                EXPECT_NEAR(advanceOf(run, c.unicode()), em, 0.5);
                // What it draws stays within the line it stands in.
                EXPECT_LE(inkTop(run, c.unicode()), QFontMetricsF(font).ascent() + 0.5);
            }
        }
    }
}

// The role menu as drawn, at the default and the largest type size: each
// kana of a colour's name is as wide as the menu font's em, whichever face
// the machine draws it in.
TEST(MenuKana, KanaInTheRoleMenuTakeTheMenuFontsEm)
{
    Typeface::registerFonts();
    if (!someFaceInSetHolds(U'\u304F'))
        GTEST_SKIP() << "no face of the set holds kana";
    static QObject styleOwner;
    MenuTheme::install(&styleOwner);
    // The colour named in an open palette, as the role menu reads its name.
    const TvColor colour = TvColor::fromHex(QStringLiteral("#C91F37")).value();
    ContrastTest::FakeWorkspaces workspaces;
    workspaces.registered.append({QUuid::createUuid(), {colour}, {kana}});
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        SCOPED_TRACE(size == TypeSize::regular ? "default" : "largest");
        Preferences::shared().setTypeSize(size);
        ContrastBoard board;
        board.send(colour);
        ClosureMenu closures;
        const std::unique_ptr<QMenu> menu =
            closures.build(ContrastRoleMenu::choices(board, std::nullopt, [](const QUuid&) {}, {}));
        menu->ensurePolished();
        menu->resize(menu->sizeHint());
        const double em = ownFaceOf(menu->font()).pixelSize();
        int seen = 0;
        for (const NameTextItem& item : nameItemsDrawn(*menu)) {
            for (qsizetype i = 0; i < item.text.size(); ++i) {
                if (!kana.contains(item.text[i]))
                    continue;
                ++seen;
                SCOPED_TRACE(QString(item.text[i]).toStdString() + " in " + QRawFont::fromFont(item.font).familyName().toStdString());
                EXPECT_NEAR(advanceOf(item.font, item.text[i].unicode()), em, 0.5) << "the menu's em is " << em << " px";
            }
        }
        EXPECT_EQ(seen, kana.size()) << "the name's kana are drawn";
    }
    Preferences::shared().setTypeSize(TypeSize::regular);
}
