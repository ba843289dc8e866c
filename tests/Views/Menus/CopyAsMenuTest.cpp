/*
 * Checks the menu that copies a colour as code, with its rows for image editors, and the contrast
 * items of a colour menu. A test fills a QMenu from a colour and a workspace, finds a row by its
 * text, triggers it, and reads the result from the clipboard, the recorded notices or a replaced
 * seam. The preferences are shared by the process, so the fixture saves them before changing any
 * and puts them back at the end. The contrast board is saved and restored by the one test that
 * uses it.
 */
#include "Views/Menus/CopyAsMenu.h"

#include "Contrast/ContrastBoard.h"
#include "Views/Kit/Seams/ColourMenuSeams.h"
#include "Views/Menus/MenuText.h"
#include "Views/Workspace/WindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace {

class CopyAsMenuTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        auto& p = Preferences::shared();
        // These have to be read before the defaults are set below, or the tear-down would restore
        // the test's own values.
        savedFormat = p.format();
        savedFavourites = p.formatFavourites();
        savedIntegrations = p.enabledIntegrations();
        savedOptions = p.formatOptions();
        // Fixed favourites and options make the rows and the copied text independent of what the
        // settings held before.
        p.setFormatFavourites(ColorFormats::defaultFavourites());
        p.setFormatOptions(FormatOptions());
        ColourMenuSeams::resetToDefaults();
    }
    void TearDown() override
    {
        auto& p = Preferences::shared();
        p.setFormat(savedFormat);
        p.setFormatFavourites(savedFavourites);
        p.setEnabledIntegrations(savedIntegrations);
        p.setFormatOptions(savedOptions);
        ColourMenuSeams::resetToDefaults();
        WindowFixture::TearDown();
    }

    // Every row of the menu tree that copies (all but "Edit Favourites…").
    static QList<QAction*> rows(const QMenu* menu)
    {
        // Submenus are searched to any depth and add their rows, not their own title. Disabled
        // entries such as headings drop out, as do separators.
        QList<QAction*> out;
        for (QAction* action : menu->actions()) {
            if (action->menu())
                out << rows(action->menu());
            else if (action->isEnabled() && !action->isSeparator() && !action->text().startsWith(u"Edit Fav"))
                out << action;
        }
        return out;
    }

    ColorFormat savedFormat{};
    QSet<ColorFormat> savedFavourites;
    QSet<QString> savedIntegrations;
    FormatOptions savedOptions;
};

// Made of whole bytes, 255, 128 and 64, so its hex form is exactly #ff8040.
const TvColor orange(1.0, 128.0 / 255.0, 64.0 / 255.0);

} // namespace

TEST_F(CopyAsMenuTest, RowTextShowsTheAlphaSiblingOfATranslucentColour)
{
    const TvColor half(1, 0.5, 0.25, 0.5);
    struct Case {
        ColorFormat format;
        bool shortLabel;
        TvColor color;
        QString expected;
    };
    // CSS RGB has no place for alpha, so a translucent colour points to the RGBA form, while CSS
    // HEX can hold alpha itself and keeps its label. An alpha of 0.999 counts as opaque: 0.999 ×
    // 255 is 254.7, which rounds to 255. The short label leaves out what tells the languages
    // apart, such as "(Swift)".
    const std::vector<Case> cases{
        {ColorFormat::cssRGB, false, half, QStringLiteral("CSS RGB  \u2192  CSS RGBA")},
        {ColorFormat::cssRGB, false, orange, QStringLiteral("CSS RGB")},
        {ColorFormat::cssHex, false, half, QStringLiteral("CSS HEX")},
        {ColorFormat::swiftNSDeviceCMYK, true, orange, QStringLiteral("NSColor Device CMYK")},
        {ColorFormat::swiftNSDeviceCMYK, false, orange, QStringLiteral("NSColor Device CMYK (Swift)")},
        {ColorFormat::swiftUIColor, true, orange, QStringLiteral("Color")},
        {ColorFormat::cssRGB, false, TvColor(1, 0.5, 0.25, 0.999), QStringLiteral("CSS RGB")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CopyAsMenu::label(c.format, c.shortLabel, c.color), c.expected) << c.expected.toStdString();

    // An opaque colour: no row of the whole tree shows an arrow.
    AppState& state = make();
    QMenu menu;
    CopyAsMenu::fill(menu, orange, state);
    for (QAction* row : rows(&menu))
        EXPECT_FALSE(row->text().contains(u'\u2192')) << row->text().toStdString();
    EXPECT_EQ(menuLines(&menu).last(), QStringLiteral("Edit Favourites\u2026")); // no integrations: no divider
}

TEST_F(CopyAsMenuTest, CopyingPutsColourAndCodeOnTheClipboardAndSaysSo)
{
    AppState& state = make();
    // Gives the workspace a window number, so that the notice can be checked to name the window
    // the copy came from.
    windows[&state] = 7;
    int after = 0;
    QMenu menu;
    CopyAsMenu::fill(menu, orange, state, [&] { ++after; });
    // Known text goes in first, so the checks below cannot pass on something left from an earlier
    // copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    menuAction(&menu, QStringLiteral("CSS HEX"))->trigger();

    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->text(), QStringLiteral("#ff8040"));
    // The clipboard carries a colour beside the text, so a program that takes colours need not
    // parse the code.
    EXPECT_TRUE(mime->hasColor());
    EXPECT_EQ(qvariant_cast<QColor>(mime->colorData()).name(), QStringLiteral("#ff8040"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, QStringLiteral("Copied #ff8040"));
    EXPECT_DOUBLE_EQ(notices[0].seconds, 1.4);
    EXPECT_EQ(notices[0].window, std::optional<qint64>(7));
    EXPECT_EQ(after, 1);

    // A translucent colour copies the sibling, and the hex row eight digits.
    QMenu translucent;
    // The channels 0.5 and 0.25 are 127.5 and 63.75 of 255, which become 80 and 40 in hex. The
    // alpha of 0.5 becomes the last 80 of #ff804080.
    CopyAsMenu::fill(translucent, TvColor(1, 0.5, 0.25, 0.5), state);
    menuAction(&translucent, QStringLiteral("CSS RGB  \u2192  CSS RGBA"))->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(u"rgba("));
    menuAction(&translucent, QStringLiteral("CSS HEX"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("#ff804080"));
}

TEST_F(CopyAsMenuTest, ImageEditorsAreOfferedDisabledUntilInstalled)
{
    AppState& state = make();
    // A set has no order, so the list that comes back must bring its own: Photoshop first,
    // although Illustrator is named first here.
    Preferences::shared().setEnabledIntegrations({QStringLiteral("illustrator"), QStringLiteral("photoshop")});
    EXPECT_EQ(CopyAsMenu::enabledIntegrations(),
              (QStringList{QStringLiteral("photoshop"), QStringLiteral("illustrator")}));
    QStringList sent;
    int after = 0;
    // Only one of the two enabled editors is installed, so one menu shows both the disabled and
    // the enabled case.
    ColourMenuSeams::shared().isInstalled = [](const QString& id) { return id == u"illustrator"; };
    // Stands in for the editor, notes the target and answers with an error text, as if the program
    // could not be reached.
    ColourMenuSeams::shared().sendToEditor = [&](const TvColor&, const QString& target) {
        sent << target;
        return std::optional<QString>(QStringLiteral("Could not reach the application."));
    };
    QMenu menu;
    CopyAsMenu::fill(menu, orange, state, [&] { ++after; }, CopyAsMenu::enabledIntegrations());
    const QStringList lines = menuLines(&menu);
    // The editors come at the very end, after a divider, so the last three lines are enough to
    // compare.
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{QStringLiteral("---"), QStringLiteral("> Photoshop"), QStringLiteral("> Illustrator")}));
    EXPECT_FALSE(submenu(&menu, QStringLiteral("Photoshop"))->isEnabled());
    QMenu* illustrator = submenu(&menu, QStringLiteral("Illustrator"));
    EXPECT_TRUE(illustrator->isEnabled());
    EXPECT_EQ(menuLines(illustrator), (QStringList{QStringLiteral("AI Fill"), QStringLiteral("AI Stroke")}));
    menuAction(illustrator, QStringLiteral("AI Stroke"))->trigger();
    // The target names both the editor and the use, so stroke and fill can be told apart by
    // whoever receives it.
    EXPECT_EQ(sent, QStringList{QStringLiteral("illustratorStroke")});
    // The send was answered with an error, and the callback that follows a copy has not run.
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(notices.empty()); // the editor's answer is not shown
}

TEST_F(CopyAsMenuTest, ContrastItemsFollowTheBoardByAllEightDigits)
{
    AppState& state = make();
    auto& board = ContrastBoard::shared();
    // The board is shared by the process, so its entries are set aside and the test starts from an
    // empty one. They go back on the last line.
    const auto savedEntries = board.entries();
    board.setEntries({});
    board.hold(TvColor(0.2, 0.4, 0.6, 1));

    // In the colour menu itself, as every colour menu shows them: no "Contrast" submenu.
    QMenu held;
    held.addAction(QStringLiteral("Before"));
    // The board holds this very colour, so the first item offers to remove it and the two roles
    // follow. The row added before shows that the items join a menu that already has entries.
    ContrastMenuItems::add(held, TvColor(0.2, 0.4, 0.6, 1), state, AppState::ToastPlace::own);
    EXPECT_EQ(menuLines(&held), (QStringList{QStringLiteral("Before"), QStringLiteral("Remove from Contrast"),
                                             QStringLiteral("---"), QStringLiteral("Use as the Text"),
                                             QStringLiteral("Use as the Ground")}));
    QMenu other;
    // Same red, green and blue, but half the alpha. The board does not count it as the held
    // colour, so the item offers to send it.
    ContrastMenuItems::add(other, TvColor(0.2, 0.4, 0.6, 0.5), state, AppState::ToastPlace::own);
    EXPECT_EQ(menuLines(&other).front(), QStringLiteral("Send to Contrast"));

    menuAction(&held, QStringLiteral("Remove from Contrast"))->trigger();
    EXPECT_FALSE(ContrastMenuItems::isHeld(TvColor(0.2, 0.4, 0.6, 1)));
    board.setEntries(savedEntries);
}
