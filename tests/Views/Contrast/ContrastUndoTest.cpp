// Every change the user makes to the Contrast board is one step of the shared
// history, whatever came before it: Undo gives back the board from before
// that change, Redo the board after it, and Undo takes off the board no
// colour the change did not bring.
#include "Contrast/ContrastTestSupport.h"
#include "Model/ColorKeys.h"
#include "Settings/Preferences.h"
#include "Views/Contrast/ContrastLadder.h"
#include "Views/Contrast/ContrastMatrix.h"
#include "Views/Contrast/ContrastReach.h"
#include "Views/Contrast/ContrastReplacements.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Contrast/PairColumns.h"
#include "Workspace/AppState.h"
#include "Workspace/AppUndo.h"
#include "Workspace/WorkspaceLinks.h"
#include "Workspace/WorkspaceServices.h"

#include <QSet>

#include <gtest/gtest.h>

#include <random>

using namespace ContrastTest;
using Layout = ContrastBoard::Layout;
using Place = AppState::ToastPlace;

namespace {

// Colours are compared by hex key and not by entry id, so a colour that comes back under a new id
// still counts as held. Order and roles play no part.
QSet<QString> hexes(const Layout& layout)
{
    QSet<QString> out;
    for (const ContrastBoard::Entry& e : layout.entries)
        out.insert(ColorKeys::hexKey(e.color));
    return out;
}

// Used only in failure messages: the colours in board order, with (T) after the text and (G) after
// the ground. A role that is not set matches no entry.
std::string describe(const Layout& layout)
{
    std::string out;
    for (const ContrastBoard::Entry& e : layout.entries) {
        out += e.color.hex().toStdString();
        out += e.id == layout.text ? "(T) " : e.id == layout.ground ? "(G) " : " ";
    }
    return out;
}

// Wires one board to the shared history without the rest of the program. The board reports each
// change to its sink, which records a step; the history finds its way back to the board through
// WorkspaceLinks. Notices are collected as plain text so that tests can check their wording.
class ContrastUndo : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppUndo::shared().reset();
        // The defaults come first and the test's own hooks after them; the other way round, the
        // reset would wipe the hooks.
        WorkspaceLinks::resetToDefaults();
        WorkspaceServices::resetToDefaults();
        WorkspaceLinks::shared().contrastBoard = [this]() -> ContrastBoard& { return board; };
        WorkspaceServices::shared().showNotice = [this](const QString& message, double,
                                                        std::optional<WorkspaceServices::NoticeAction>,
                                                        std::optional<qint64>) { notices.append(message); };
        // Actions that ask for the Contrast window find a hook that does nothing, so no window
        // opens.
        Preferences::shared().openContrastWindow = [] {};
        // Without this sink the board would still change, but the history would hold nothing to
        // undo.
        board.setChangeSink([](const ContrastBoard::Change& change) { AppUndo::shared().recordContrast(change); });
        // Clearing asks first; answering yes here lets clearAsking run through with nobody at the
        // screen.
        board.setClearQuestion([](const ContrastBoard::Question&) { return true; });
    }
    void TearDown() override
    {
        // The view goes first, while the board and the hooks it may use are still in place. The
        // shared objects are reset after it, so that no hook pointing into this fixture is left
        // for the next test.
        view.reset();
        Preferences::shared().openContrastWindow = nullptr;
        WorkspaceServices::resetToDefaults();
        WorkspaceLinks::resetToDefaults();
        AppUndo::shared().reset();
    }

    // 40 colours, more than the board holds, none alike.
    static std::vector<TvColor> palette()
    {
        std::vector<TvColor> out;
        // Each channel stays within a byte: red ends at 6 * 39 = 234 and green at 255 − 195 = 60.
        // Red would pass 255 from i = 43 on.
        for (int i = 0; i < 40; ++i)
            out.push_back(rgb(6 * i, 255 - 5 * i, (37 * i) % 256));
        return out;
    }

    ContrastBoard board;
    std::unique_ptr<ContrastView> view;
    QStringList notices;
};

TEST_F(ContrastUndo, EachUndoTakesBackItsOwnChangeOverRandomSequences)
{
    AppState workspace(QUuid::createUuid(), false);
    const std::vector<TvColor> colours = palette();
    workspace.setCustomPalette(colours);
    workspace.resetPaletteSwatchIDs();
    view = std::make_unique<ContrastView>(board);

    const char* const names[] = {"send",   "send as text", "send as ground", "drop on the matrix", "slider save",
                                 "remove", "sort",         "swap",           "a route's Use",      "role chosen",
                                 "pair opened", "send all", "clear"};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // The seed fixes the draws, so a failure reported by seed and step can be met again by
        // running the same build.
        std::mt19937 random(seed);
        // n must be above 0, as a remainder by 0 is undefined. That is why anyEntry looks for an
        // empty board before it draws.
        auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
        auto anyColour = [&] { return colours[pick(colours.size())]; };
        // A new colour, as the slider or a route makes: in no palette.
        auto freshColour = [&] { return rgb(int(pick(256)), int(pick(256)), int(pick(256))); };
        auto anyEntry = [&]() -> std::optional<ContrastBoard::Entry> {
            if (board.entries().isEmpty())
                return std::nullopt;
            // The entry is handed back as a copy, because the action that uses it may remove it or
            // reorder the board.
            return board.entries()[qsizetype(pick(std::size_t(board.entries().size())))];
        };
        // The board is emptied before the history is reset, so no step from the last round, nor
        // one for the emptying, can be undone in this one.
        board.setLayout({});
        AppUndo::shared().reset();
        // Start from a full board now and then, so colours must make room.
        if (seed % 3 == 0) {
            for (const TvColor& c : colours)
                board.send(c);
            // Filling the board is only preparation. With its steps dropped, the history starts at
            // the full board.
            AppUndo::shared().reset();
        }

        for (int step = 0; step < 60; ++step) {
            // The array's length sets the range of the draw: 13 names make act run from 0 to 12,
            // and a case above that would never be reached.
            const std::size_t act = pick(std::size(names));
            const Layout before = board.layout();
            // The id of the newest step tells a new step from an old one even where two steps in a
            // row carry the same title.
            const auto topBefore = AppUndo::shared().topStepID();
            switch (act) {
            case 0:
                workspace.sendToContrast(anyColour(), Place::own);
                break;
            case 1:
                workspace.sendToContrast(anyColour(), ContrastBoard::Role::text, Place::own);
                break;
            case 2:
                if (const auto target = anyEntry())
                    ContrastMatrix::receive(board, freshColour(), target->id);
                break;
            case 3: {
                const auto side = pick(2) ? ContrastViewState::Side::text : ContrastViewState::Side::ground;
                const auto role = side == ContrastViewState::Side::text ? board.text() : board.ground();
                // A slider needs a colour to start from. With the role empty nothing is done, and
                // the step then counts as one without a change.
                if (!role)
                    break;
                // The preview has to be set before keep, which saves what the side is showing.
                view->state().setPreview(side, freshColour());
                view->keep(side, *role);
                break;
            }
            case 4:
                if (const auto entry = anyEntry())
                    workspace.toggleContrast(entry->color, Place::own);
                break;
            case 5:
                // The mode is not part of the layout that is compared, so changing it alone must
                // not add a step.
                board.setMode(pick(2) ? ContrastBoard::Mode::ladder : ContrastBoard::Mode::matrix);
                workspace.sortContrastByLightness();
                break;
            case 6:
                PairColumns::swap(board);
                break;
            case 7: {
                ContrastReach::Route route;
                route.role = pick(2) ? ContrastReach::Side::text : ContrastReach::Side::ground;
                route.after = freshColour();
                ContrastReach::apply(board, route);
                break;
            }
            case 8:
                if (const auto entry = anyEntry())
                    ContrastLadder::choose(board, entry->id);
                break;
            case 9: {
                const auto a = anyEntry();
                const auto b = anyEntry();
                // A pair needs two different colours. Both draws can give the same entry, and that
                // step is then left as it is.
                if (a && b && a->id != b->id)
                    ContrastMatrix::open(board, a->id, b->id);
                break;
            }
            case 10:
                workspace.sendAllToContrast();
                break;
            case 11:
                board.clearAsking();
                break;
            case 12:
                workspace.sendToContrast(anyColour(), ContrastBoard::Role::ground, Place::own);
                break;
            }
            const Layout after = board.layout();
            const std::string where = std::string("seed ") + std::to_string(seed) + ", step " +
                                      std::to_string(step) + ", " + names[act];
            if (after == before) {
                // Many draws change nothing, such as a sort of colours already in order. A step
                // for them would make an Undo that seems to do nothing.
                EXPECT_EQ(AppUndo::shared().topStepID(), topBefore) << where << ": no change, no step";
                continue;
            }
            // This one stops the test, because with no new step the Undo below would take back an
            // older change and each later check would fail for the wrong reason.
            ASSERT_NE(AppUndo::shared().topStepID(), topBefore) << where << ": a change is a step";
            EXPECT_NE(AppUndo::shared().title(), QStringLiteral("Undo Contrast Change"))
                << where << ": the step says what it was";

            AppUndo::shared().undo();
            const Layout undone = board.layout();
            EXPECT_EQ(undone, before) << where << "\n  before: " << describe(before)
                                      << "\n  undone: " << describe(undone);
            // Say the board went from {a, b, c} to {a, b, d}. The change brought d, and a right
            // Undo takes off just d, so nothing is left over. Had Undo lost b as well, gone would
            // be {b, d} and b would remain after the subtraction.
            const QSet<QString> brought = hexes(after) - hexes(before);
            const QSet<QString> gone = hexes(after) - hexes(undone);
            EXPECT_TRUE((gone - brought).isEmpty()) << where << ": Undo took off a colour the change did not bring";

            // Redo also leaves the change standing, so the next action builds on it and the
            // history keeps growing through the 60 steps.
            AppUndo::shared().redo();
            EXPECT_EQ(board.layout(), after) << where << "\n  after:  " << describe(after)
                                             << "\n  redone: " << describe(board.layout());
        }
    }
}

// The fault seen in the program: a slider save that made room, two removals
// and two more saves; one Undo takes back only the last save, and the next
// ones walk back step by step to the colour let go.
TEST_F(ContrastUndo, UndoAfterALetGoTakesBackOnlyTheLastChange)
{
    // More colours are sent than fit, so the board ends up full and the next new colour has to
    // push one out.
    for (const TvColor& c : palette())
        board.send(c);
    view = std::make_unique<ContrastView>(board);
    AppUndo::shared().reset();
    const Layout full = board.layout();
    auto save = [&](const TvColor& colour) {
        // Saves as the slider does: the ground shows the new colour first, then keep stores it.
        // The board must have a ground here, as it is read without a check.
        view->state().setPreview(ContrastViewState::Side::ground, colour);
        view->keep(ContrastViewState::Side::ground, *board.ground());
    };
    auto holds = [&](const TvColor& colour) { return board.heldHexes().contains(ColorKeys::hexKey(colour)); };

    const TvColor first = rgb(1, 2, 3);
    save(first);
    // Read from the layout taken before the save, since the board no longer holds this entry.
    // Index 2 is the first entry without a role.
    const ContrastBoard::Entry letGo = full.entries[2];
    ASSERT_FALSE(holds(letGo.color)) << "the first entry without a role made room";
    EXPECT_EQ(AppUndo::shared().title(), QStringLiteral("Undo Lightness Change"));
    // Both entries are copied before either is removed; once the first is gone, the one at index 6
    // would have moved to 5.
    const ContrastBoard::Entry removedA = board.entries()[5];
    const ContrastBoard::Entry removedB = board.entries()[6];
    // The Matrix row menu's "Remove from Contrast".
    auto removeByMenu = [&](const ContrastBoard::Entry& entry) {
        // The menu is built anew on each call and lives as long as the loop. The lambda must
        // return nothing, because FAIL() leaves it with a plain return.
        for (const ClosureMenu::Item& item : ContrastMatrix::rowMenu(board, entry)) {
            if (item.title == QStringLiteral("Remove from Contrast"))
                return item.action();
        }
        FAIL() << "no Remove from Contrast";
    };
    removeByMenu(removedA);
    EXPECT_EQ(AppUndo::shared().title(), QStringLiteral("Undo Removing %1 from Contrast")
                                             .arg(ContrastBoard::displayName(removedA)));
    removeByMenu(removedB);
    const TvColor second = rgb(4, 5, 6);
    const TvColor third = rgb(7, 8, 9);
    save(second);
    save(third);

    // The history now holds five steps: the first save, removing A, removing B, the second save
    // and the third. This Undo may touch only the last.
    AppUndo::shared().undo();
    EXPECT_TRUE(holds(first));
    EXPECT_TRUE(holds(second));
    EXPECT_FALSE(holds(third)) << "the undone save's own colour";
    EXPECT_FALSE(holds(removedA.color)) << "a later removal stands";
    EXPECT_FALSE(holds(removedB.color));
    EXPECT_FALSE(holds(letGo.color));
    EXPECT_EQ(notices.last(), QStringLiteral("Undid lightness change in Contrast"));

    // These two only walk past steps; what matters is that B comes back with the second of them
    // and not sooner.
    AppUndo::shared().undo(); // the second save
    AppUndo::shared().undo(); // removing B
    EXPECT_TRUE(holds(removedB.color));
    AppUndo::shared().undo(); // removing A
    EXPECT_EQ(notices.last(), QStringLiteral("Undid removing %1 from Contrast").arg(ContrastBoard::displayName(removedA)));
    AppUndo::shared().undo(); // the first save, which let a colour go
    // The whole layout is compared, not just its colours, so the colour let go must be back at its
    // old index and the roles as they were.
    EXPECT_EQ(board.layout(), full);
    EXPECT_EQ(notices.last(), QStringLiteral("Undid lightness change in Contrast \u00B7 %1 is back")
                                  .arg(ContrastBoard::displayName(letGo)));
}

// Replace in a palette from Contrast changes the palette and the board in one
// action: one step, which its notice's Undo and Edit > Undo take back whole.
TEST_F(ContrastUndo, ReplacingInAPaletteAndOnTheBoardIsOneStep)
{
    const TvColor old = rgb(100, 100, 100);
    const TvColor replacement = rgb(60, 60, 60);
    AppState workspace(QUuid::createUuid(), false);
    workspace.setMode(HarmonyMode::paletteBuilder);
    workspace.setCustomPalette({old, rgb(1, 2, 3)});
    workspace.resetPaletteSwatchIDs();
    // The replacement and its Undo reach a workspace by its id, so the one under test has to be
    // findable here.
    WorkspaceServices::shared().existing = [&](const QUuid& id) { return id == workspace.id() ? &workspace : nullptr; };
    std::optional<WorkspaceServices::NoticeAction> offered;
    WorkspaceServices::shared().showNotice = [&](const QString& message, double,
                                                 std::optional<WorkspaceServices::NoticeAction> action,
                                                 std::optional<qint64>) {
        notices.append(message);
        // Only a notice that offers an action is kept. The notice that Undo itself shows may have
        // none, and it must not wipe the one being tested.
        if (action)
            offered = action;
    };
    board.setTextID(board.hold(old).id);
    // Holding the colour and giving it the text role are preparation; dropping their steps lets
    // the count below be exactly one.
    AppUndo::shared().reset();
    const Layout before = board.layout();
    ContrastViewState state;

    // Both ways back are tried from the same start, so each round ends with an Undo and an emptied
    // history.
    for (const bool byNotice : {true, false}) {
        auto choices = ContrastReplacements::choices(board, state, old, replacement, {&workspace});
        ASSERT_EQ(choices.size(), 1u);
        // Cleared in each round, or the action left from the first could pass for one offered by
        // the second.
        offered.reset();
        choices.front().action();
        EXPECT_EQ(workspace.customPalette().front(), replacement);
        EXPECT_EQ(board.text()->color, replacement);
        EXPECT_EQ(AppUndo::shared().entries().size(), 1u) << "one step";
        if (byNotice) {
            ASSERT_TRUE(offered) << "the notice offers Undo";
            offered->run();
        } else {
            AppUndo::shared().undo();
        }
        EXPECT_EQ(workspace.customPalette().front(), old);
        EXPECT_EQ(board.layout(), before);
        // Redo has to bring back the palette and the board together, also after an Undo that was
        // run from the notice.
        AppUndo::shared().redo();
        EXPECT_EQ(workspace.customPalette().front(), replacement);
        EXPECT_EQ(board.text()->color, replacement);
        AppUndo::shared().undo();
        AppUndo::shared().reset();
    }
}

// Undo carries a change over what the history never saw (colours the last
// run's record merged in, say): only the change's own colours move.
TEST_F(ContrastUndo, CarryingKeepsWhatCameAfterTheChange)
{
    using Entry = ContrastBoard::Entry;
    const Entry a{QUuid::createUuid(), rgb(10, 10, 10), {}};
    const Entry b{QUuid::createUuid(), rgb(20, 20, 20), {}};
    const Entry c{QUuid::createUuid(), rgb(30, 30, 30), {}};
    const Entry d{QUuid::createUuid(), rgb(40, 40, 40), {}};
    const Entry later{QUuid::createUuid(), rgb(50, 50, 50), {}};
    struct Case {
        const char* name;
        // before and after frame the recorded change, now is the board when Undo is called, and
        // undone is what it should become.
        Layout before, after, now, undone;
    };
    // A role or the words go back only where now still equals after. In the last case the text was
    // given to later since the clearing and stays, while the ground is still empty and becomes b
    // again. In the second, d leaves because the change brought it, and b returns between a and c,
    // with later still in front.
    const Case cases[] = {
        {"an addition leaves; a later colour stays", {{a, b}, a.id, {}, {}}, {{a, b, c}, a.id, c.id, {}},
         {{a, b, c, later}, a.id, c.id, {}}, {{a, b, later}, a.id, {}, {}}},
        {"a let-go colour comes back where it stood", {{a, b, c}, {}, {}, {}}, {{a, c, d}, {}, {}, {}},
         {{later, a, c, d}, {}, {}, {}}, {{later, a, b, c}, {}, {}, {}}},
        {"a sort goes back while its colours stand as it left them", {{c, a, b}, {}, {}, {}},
         {{a, b, c}, {}, {}, {}}, {{a, b, c, later}, {}, {}, {}}, {{c, a, b, later}, {}, {}, {}}},
        {"a role chosen since stays", {{a, b}, a.id, b.id, {}}, {{b, a}, a.id, b.id, {}},
         {{b, a}, b.id, a.id, {}}, {{a, b}, b.id, a.id, {}}},
        {"a cleared board comes back around what came since", {{a, b}, a.id, b.id, QStringLiteral("words")},
         {{}, {}, {}, QStringLiteral("default")}, {{later}, later.id, {}, QStringLiteral("default")},
         {{a, b, later}, later.id, b.id, QStringLiteral("words")}},
    };
    // carried takes the present board first, then the layout being left, then the one being
    // returned to, which is not the order of the fields in Case.
    for (const Case& k : cases)
        EXPECT_EQ(ContrastBoard::carried(k.now, k.after, k.before), k.undone)
            << k.name << "\n  got: " << describe(ContrastBoard::carried(k.now, k.after, k.before));
}

} // namespace
