/*
 * Checks the Code, Colour and Shortcuts panes against the shared Preferences and the front
 * workspace. Changes are made from both sides: through the pane's own switches, buttons and menus,
 * and directly in the settings while the pane is open, which then has to follow. Controls without
 * an accessor are found by the title of their row. Several expectations name exact counts and
 * texts, so they move together with the list of formats, its default favourites and the wording in
 * the panes.
 */
#include "Model/ColorProfiles.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/PrefButton.h"
#include "Views/Kit/Controls/PrefControls.h"
#include "Views/Kit/Controls/PrefKit.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Settings/SettingsPanes.h"
#include "App/TaveloApp.h"
#include "Workspace/AppState.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

SettingsPanes::StateSource front()
{
    return []() -> AppState& { return TaveloApp::frontWorkspace(); };
}

// Null has two meanings here: no row carries the title, or the row's control is not a T. With
// equal titles the first row found decides.
template <typename T> T* control(const QWidget* pane, const char* title)
{
    for (auto* row : pane->findChildren<PrefRow*>())
        if (row->titleLine()->text() == QString::fromUtf8(title))
            return qobject_cast<T*>(row->control());
    return nullptr;
}

} // namespace

TEST(CodePane, PreviewFollowsTheOptionsAndTheFirstSeed)
{
    auto& p = Preferences::shared();
    CodePane pane(front());
    pane.show();
    // Kept from before the first click, to compare with once the options and the seed have
    // changed. The second text, index 1, is the one that carries the hex code. The test counts on
    // the front workspace starting with 585CD1 as its first colour.
    const QStringList before = pane.previewTexts();
    ASSERT_EQ(before.size(), 4);
    EXPECT_TRUE(before[1].contains(u"585CD1", Qt::CaseInsensitive)) << before[1].toStdString();

    QTest::mouseClick(control<PrefToggle>(&pane, "Prefix #"), Qt::LeftButton);
    EXPECT_FALSE(p.formatOptions().cssPrefixHash);
    EXPECT_FALSE(pane.previewTexts()[1].contains(u'#'));

    // Fractions dim and disable the decimal places, which keep their choice.
    QTest::mouseClick(control<PrefToggle>(&pane, "Use fraction numbers"), Qt::LeftButton);
    EXPECT_TRUE(p.formatOptions().useFractions);
    EXPECT_FALSE(pane.decimals()->isEnabled());
    EXPECT_EQ(pane.decimals()->selected(), 1);

    // Set on the workspace and not through the pane, so the open preview has to notice the change
    // by itself.
    TaveloApp::frontWorkspace().setFirst(*TvColor::fromHex(u"#FF0000"));
    EXPECT_NE(pane.previewTexts(), before);
    EXPECT_TRUE(pane.previewTexts()[1].contains(u"FF0000", Qt::CaseInsensitive));
}

TEST(CodePane, FavouritesCountAndReset)
{
    auto& p = Preferences::shared();
    CodePane pane(front());
    pane.show();
    EXPECT_EQ(pane.favouritesSection()->trailing(), u"9 of 43");
    // Reset is enabled only while the favourites differ from the default set, which is compared by
    // content: one format off gives 8 and enables it, the same format on again gives 9 and
    // disables it.
    EXPECT_FALSE(pane.resetButton()->isEnabled());

    QTest::mouseClick(pane.favouriteToggle(ColorFormat::cssHex), Qt::LeftButton);
    EXPECT_FALSE(p.formatFavourites().contains(ColorFormat::cssHex));
    EXPECT_EQ(pane.favouritesSection()->trailing(), u"8 of 43");
    EXPECT_TRUE(pane.resetButton()->isEnabled());

    // Back to the default set by hand: Reset is off again.
    QTest::mouseClick(pane.favouriteToggle(ColorFormat::cssHex), Qt::LeftButton);
    EXPECT_FALSE(pane.resetButton()->isEnabled());

    // An empty set is allowed and stays empty: it counts as 0 and is not replaced by the defaults
    // until Reset is clicked.
    p.setFormatFavourites({});
    EXPECT_EQ(pane.favouritesSection()->trailing(), u"0 of 43");
    QTest::mouseClick(pane.resetButton(), Qt::LeftButton);
    EXPECT_EQ(p.formatFavourites(), ColorFormats::defaultFavourites());
}

TEST(CodePane, FavouriteLabels)
{
    struct Case {
        ColorFormat format;
        const char* label;
    };
    // Labels are not unique: swiftNSSRGB and nsSRGB both read "NSColor sRGB", so a label cannot
    // serve to identify a format.
    for (const Case& c : {Case{ColorFormat::swiftUIColor, "Color"}, Case{ColorFormat::swiftUIColorHSB, "Color HSB"},
                          Case{ColorFormat::swiftNSSRGB, "NSColor sRGB"}, Case{ColorFormat::nsSRGB, "NSColor sRGB"},
                          Case{ColorFormat::cssHex, "CSS HEX"}})
        EXPECT_EQ(CodePane::favouriteLabel(c.format), QString::fromUtf8(c.label));
}

// The favourites box's family headers and format rows start at one inset.
TEST(CodePane, FavouriteHeadersAndRowsShareTheirLeftEdge)
{
    CodePane pane(front());
    // A fixed size and a shown pane make the layout run, so the positions read below are final.
    pane.resize(452, 900);
    pane.show();
    // Two steps up from the switch: its row, then the box that holds the headers and rows
    // together.
    QWidget* list = pane.favouriteToggle(ColorFormat::cssHex)->parentWidget()->parentWidget();
    ASSERT_NE(list, nullptr);
    QList<int> headers;
    QList<int> labels;
    for (TextLine* line : list->findChildren<TextLine*>()) {
        // Headers and labels may sit at different depths, so each position is translated to the
        // box before they are compared.
        const int x = line->mapTo(list, QPoint()).x();
        (line->text().contains(u"  ·  ") ? headers : labels).append(x);
    }
    // A header is told from a label only by its " · " separator with double spaces. One header per
    // family proves the sorting worked; otherwise headers would pass unnoticed as labels.
    ASSERT_EQ(headers.size(), int(ColorFormats::families().size()));
    ASSERT_FALSE(labels.isEmpty());
    for (int x : headers + labels)
        EXPECT_EQ(x, labels.constFirst());
    EXPECT_GT(labels.constFirst(), 0) << "the text touches the box's rounded edge";
}

TEST(ColourPane, MenusShowTheSettingsOrADash)
{
    auto& p = Preferences::shared();
    ColorProfiles::shared().loadIfNeeded();
    // A name no profile has: the menu shows a dash, and the stored name must survive the pane
    // being opened.
    p.setRgbProfile(QStringLiteral("No Such Space"));
    ColourPane pane(front());
    EXPECT_EQ(control<PrefMenu>(&pane, "RGB")->currentTitle(), u"—");
    EXPECT_EQ(p.rgbProfile(), u"No Such Space");
    EXPECT_EQ(control<PrefMenu>(&pane, "CMYK")->currentTitle(), u"Device CMYK");
    EXPECT_EQ(control<PrefMenu>(&pane, "CMYK")->titles().front(), u"Device CMYK");
    EXPECT_EQ(control<PrefMenu>(&pane, "LAB")->currentTitle(), u"CIELAB D50");

    // The caller owns the menu that buildMenu returns. Its entries are triggered by position, so
    // the order matters: the second LAB entry is D65, the first RGB entry is sRGB.
    std::unique_ptr<QMenu> lab(control<PrefMenu>(&pane, "LAB")->buildMenu());
    lab->actions()[1]->trigger();
    EXPECT_EQ(p.labIlluminant(), LabIlluminant::d65);
    std::unique_ptr<QMenu> rgb(control<PrefMenu>(&pane, "RGB")->buildMenu());
    rgb->actions()[0]->trigger();
    EXPECT_EQ(p.rgbProfile(), u"sRGB IEC61966-2.1");
    EXPECT_EQ(control<PrefMenu>(&pane, "RGB")->currentTitle(), u"sRGB IEC61966-2.1");
}

TEST(ShortcutsPane, TakenTagAndNoteFollowTheFlag)
{
    auto& p = Preferences::shared();
    // An earlier attempt to register the key (none can succeed here) may have set the flag.
    p.setHotKeyUnavailable(false);
    ShortcutsPane pane(front());
    pane.show();
    EXPECT_EQ(pane.loupeRowCount(), 4);
    EXPECT_EQ(pane.globalRow()->tag(), nullptr);
    EXPECT_FALSE(pane.takenNote()->isVisible());

    p.setHotKeyCombo(HotKeyCombo::optionCommandK);
    // Set after the combination, so the flag ends up true whatever the change of combination does
    // to it.
    p.setHotKeyUnavailable(true);
    // The tag is null while the flag is off, so this has to stop the test before the text is read
    // through it.
    ASSERT_NE(pane.globalRow()->tag(), nullptr);
    EXPECT_EQ(pane.globalRow()->tag()->text(), u"TAKEN");
    EXPECT_TRUE(pane.takenNote()->isVisible());
    EXPECT_EQ(pane.takenNote()->text(),
              ShortcutsPane::comboTitle(HotKeyCombo::optionCommandK)
                  + QStringLiteral(" is already taken by another application. Choose a different one."));
    // The enumerator is named after the Command key, but the note must not show its sign.
    EXPECT_FALSE(pane.takenNote()->text().contains(u'⌘'));

    p.setHotKeyUnavailable(false);
    EXPECT_EQ(pane.globalRow()->tag(), nullptr);
    EXPECT_FALSE(pane.takenNote()->isVisible());

    // Off: the menu is disabled and keeps the stored combination.
    p.setHotKeyEnabled(false);
    EXPECT_FALSE(pane.comboMenu()->isEnabled());
    EXPECT_EQ(pane.comboMenu()->currentTitle(), ShortcutsPane::comboTitle(HotKeyCombo::optionCommandK));
}
