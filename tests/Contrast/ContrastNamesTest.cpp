/*
 * Checks how a colour is looked up in the open workspaces, both for its name and for whether it is
 * loose, meaning held by none of them. Colours match by their 8-bit key with alpha in the chosen
 * RGB space. The name search starts at the current workspace and passes over unnamed swatches. An
 * entry's display name then falls back from the palette's name to the given one and last to the
 * built-in list.
 */
#include "ContrastTestSupport.h"

#include "Model/ColorNames.h"
#include "Platform/UserDefaults.h"
#include "Model/ColorProfiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ContrastTest;

namespace {

const TvColor teal = rgb(0, 128, 128);
const TvColor sand = rgb(220, 200, 160);

// Turns a missing name into visible text, so a failed comparison can be read.
QString nameOf(const std::optional<QString>& name)
{
    return name.value_or(QStringLiteral("<none>"));
}

} // namespace

TEST(ContrastNames, SameColourBelowEightBitsAndAlphaApart)
{
    FakeWorkspaces ws;
    ws.registered.append({QUuid::createUuid(), {teal}, {QStringLiteral("Lagoon")}});
    // 0.0015 x 255 is about 0.4 of a level, less than the half needed to round to a neighbour, so
    // the key stays the same.
    const TvColor nearly(teal.r + 0.0015, teal.g - 0.0015, teal.b, 1);
    EXPECT_EQ(nameOf(ContrastBoard::ownName(nearly)), u"Lagoon");
    EXPECT_FALSE(ContrastBoard::isLoose(nearly));

    const TvColor halfAlpha(teal.r, teal.g, teal.b, 0.5);
    EXPECT_FALSE(ContrastBoard::ownName(halfAlpha));
    EXPECT_TRUE(ContrastBoard::isLoose(halfAlpha));
    // 0.5 x 255 = 127.5 rounds to 128; 0.4990 x 255 = 127.2 rounds to 127.
    ws.registered[0].colours = {halfAlpha};
    // 0.5019 x 255 = 127.98 rounds to 128 as well, so this alpha matches the held colour.
    EXPECT_FALSE(ContrastBoard::isLoose(TvColor(teal.r, teal.g, teal.b, 0.5019)));
    EXPECT_TRUE(ContrastBoard::isLoose(TvColor(teal.r, teal.g, teal.b, 0.4990)));
}

TEST(ContrastNames, TheChosenRGBSpaceDecidesTheKey)
{
    // The RGB space is process-wide; leaving another one selected would change the keys in later
    // tests.
    struct Guard {
        ~Guard() { ColorProfiles::shared().selectRGB(ColorProfiles::defaultRGBName); }
    } guard;
    FakeWorkspaces ws;
    // Both clamp to 00FF00 in sRGB; in Display P3 the wider green is another colour.
    const TvColor green(0, 1, 0, 1);
    const TvColor widerGreen(-0.1, 1, 0, 1);
    ws.registered.append({QUuid::createUuid(), {green}, {QStringLiteral("Go")}});
    EXPECT_FALSE(ContrastBoard::isLoose(widerGreen));
    EXPECT_EQ(nameOf(ContrastBoard::ownName(widerGreen)), u"Go");
    ColorProfiles::shared().selectRGB(QStringLiteral("Display P3"));
    EXPECT_TRUE(ContrastBoard::isLoose(widerGreen));
    EXPECT_FALSE(ContrastBoard::ownName(widerGreen));
    // Green still matches because the swatch and the colour asked for are both keyed in the new
    // space.
    EXPECT_FALSE(ContrastBoard::isLoose(green));
}

TEST(ContrastNames, CurrentWorkspaceIsSearchedFirst)
{
    FakeWorkspaces ws;
    ws.registered.append({QUuid::createUuid(), {teal}, {QStringLiteral("Earlier name")}});
    ws.registered.append({QUuid::createUuid(), {sand, teal}, {std::nullopt, QStringLiteral("Current name")}});
    // The current workspace is registered second, so its name can win only if it is searched ahead
    // of the registration order.
    ws.currentID = ws.registered[1].id;
    EXPECT_EQ(nameOf(ContrastBoard::ownName(teal)), u"Current name");
    ws.currentID.reset(); // the front-most: the first registered
    EXPECT_EQ(nameOf(ContrastBoard::ownName(teal)), u"Earlier name");
}

TEST(ContrastNames, UnnamedSwatchesDoNotEndTheSearch)
{
    FakeWorkspaces ws;
    ws.registered.append({QUuid::createUuid(), {teal, teal}, {std::nullopt, QStringLiteral("Second")}});
    EXPECT_EQ(nameOf(ContrastBoard::ownName(teal)), u"Second");

    // With no names at all, a swatch counts as unnamed and the search goes on to the next
    // workspace.
    ws.registered[0].names = {};
    ws.registered.append({QUuid::createUuid(), {teal}, {QStringLiteral("Next workspace")}});
    EXPECT_EQ(nameOf(ContrastBoard::ownName(teal)), u"Next workspace");

    ws.registered[1].names = {};
    EXPECT_FALSE(ContrastBoard::ownName(teal));
    EXPECT_FALSE(ContrastBoard::isLoose(teal)); // held, though unnamed
}

TEST(ContrastNames, NoRegisteredWorkspace)
{
    FakeWorkspaces ws;
    ws.unregisteredFront = FakeWorkspace{QUuid::createUuid(), {sand}, {QStringLiteral("Dune")}};
    // The front workspace is not registered: it can lend a name, but its colours still count as
    // loose.
    EXPECT_EQ(nameOf(ContrastBoard::ownName(sand)), u"Dune");
    EXPECT_TRUE(ContrastBoard::isLoose(sand));
}

TEST(ContrastNames, WithoutAnySourceEveryColourIsLooseAndUnnamed)
{
    ContrastBoard::setWorkspaceSource({});
    EXPECT_FALSE(ContrastBoard::ownName(teal));
    EXPECT_TRUE(ContrastBoard::isLoose(teal));
}

TEST(ContrastNames, DisplayNameFallsBackToGivenThenListName)
{
    FakeWorkspaces ws;
    ws.registered.append({QUuid::createUuid(), {teal}, {QStringLiteral("Lagoon")}});
    // The palette's present name wins over the given name, so a renamed swatch shows its new name.
    const ContrastBoard::Entry named{QUuid::createUuid(), teal, QStringLiteral("Kept")};
    EXPECT_EQ(ContrastBoard::displayName(named), u"Lagoon");
    const ContrastBoard::Entry given{QUuid::createUuid(), sand, QStringLiteral("Kept")};
    EXPECT_EQ(ContrastBoard::displayName(given), u"Kept");
    const ContrastBoard::Entry bare{QUuid::createUuid(), sand, std::nullopt};
    EXPECT_EQ(ContrastBoard::displayName(bare), ColorNames::shared().name(sand));
}

TEST(ContrastNames, HoldBorrowsTheOpenPalettesName)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("d.ini")));
    ContrastBoard board(&defaults);
    FakeWorkspaces ws;
    ws.registered.append({QUuid::createUuid(), {teal}, {QStringLiteral("Lagoon")}});
    // The name is stored in the entry when the colour joins. Sand is in no palette, so its entry
    // is left without one.
    EXPECT_EQ(board.hold(teal).givenName, QStringLiteral("Lagoon"));
    EXPECT_FALSE(board.send(sand)->givenName);
}
