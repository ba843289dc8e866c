/*
 * Drives the registry that maps identifiers to workspaces through their whole life: stateFor makes
 * or finds a state, registerWindow ties a window to it, and close retires the identifier. A
 * retired identifier is remembered, so asking for it again gives a throwaway kept outside the
 * registered order until a window claims it. The later tests cover what passes between one run and
 * the next through the defaults store: extra workspaces captured at quit, then adopted or reopened
 * at launch, and the record of which windows were open. Order matters there, because stored
 * records must be in place before the first stateFor, which may consume them. Outcomes are read
 * from the registry, the stored text and counts of log lines.
 */
#include "Views/Shell/ShellFixture.h"

#include <QCoreApplication>
#include <QPointer>

#include <cmath>
#include <limits>

namespace {

using Registry = ShellFixture;

// Random identifiers keep a test's workspaces apart from one another and from the fixed primaryID.
QUuid fresh()
{
    return QUuid::createUuid();
}

} // namespace

TEST_F(Registry, TheFirstStateOfAnEmptyRegistryIsPrimaryAndOnlyItRestores)
{
    AppState::Stored saved;
    saved.customPalette = {shellRed};
    saved.customPaletteNames = {std::nullopt};
    // The record has to be stored before the first stateFor, since the primary state takes it up
    // as it is made.
    defaults->setString(AppState::recordKey, QString::fromUtf8(*saved.encode()));

    const QUuid a = fresh(), b = fresh(), c = fresh();
    AppState& first = registry->stateFor(a);
    AppState& second = registry->stateFor(b);
    EXPECT_TRUE(first.isPrimary());
    EXPECT_FALSE(second.isPrimary());
    EXPECT_EQ(first.customPalette(), std::vector<TvColor>{shellRed});
    EXPECT_EQ(&registry->stateFor(a), &first) << "a registered identifier gives the same object";
    EXPECT_EQ(registry->order(), (QList<QUuid>{a, b}));

    registry->close(a);
    registry->close(b);
    // This needs an identifier not used so far: a or b, now closed, would give a throwaway, and a
    // throwaway is not primary.
    AppState& again = registry->stateFor(c);
    EXPECT_TRUE(again.isPrimary()) << "the first after every workspace closed is primary again";
    EXPECT_TRUE(again.customPalette().empty()) << "the saved workspace restores once per process";
}

TEST_F(Registry, AClosedIdentifierGetsOneThrowawayUntilAWindowPromotesIt)
{
    const QUuid id = fresh();
    registry->stateFor(id);
    registry->close(id);

    // The identifier is marked closed, so this makes a state that existing() and order() do not
    // show. Asking twice must give the same object and log once, or two callers would work on
    // different states.
    AppState& throwaway = registry->stateFor(id);
    EXPECT_EQ(&registry->stateFor(id), &throwaway);
    EXPECT_EQ(logCount(QStringLiteral("asked for again — throwaway")), 1);
    EXPECT_EQ(registry->existing(id), nullptr);
    EXPECT_TRUE(registry->order().isEmpty());
    EXPECT_FALSE(throwaway.isPrimary());

    QObject window;
    // Registering a window moves the throwaway into the registry as the same object, so references
    // taken earlier stay good. It also lifts the closed mark and puts the identifier at the end of
    // the order.
    registry->registerWindow(&window, id);
    EXPECT_EQ(registry->existing(id), &throwaway) << "the very throwaway is promoted";
    EXPECT_FALSE(registry->closed().contains(id));
    EXPECT_EQ(registry->order().last(), id);
    EXPECT_EQ(registry->stateOfWindow(&window), &throwaway);
    EXPECT_EQ(logCount(QStringLiteral("promote")), 1);
}

TEST_F(Registry, RegisteringAWindowForAClosedIdentifierWithoutThrowawayOnlyRecordsTheWindow)
{
    const QUuid id = fresh();
    registry->close(id);
    QObject window;
    // Nobody asked for a state after the close, so there is no throwaway to promote. Registering a
    // window does not make one, and the identifier stays closed.
    registry->registerWindow(&window, id);
    EXPECT_EQ(registry->existing(id), nullptr);
    EXPECT_EQ(registry->stateOfWindow(&window), nullptr);
    EXPECT_TRUE(registry->closed().contains(id));
}

TEST_F(Registry, ClosingAnUnknownIdentifierStillRunsEveryStep)
{
    const QUuid id = fresh();
    // The identifier was never registered, yet close still marks it, drops its picture and
    // reconciles the bench. The log line tells this case apart by known=0.
    registry->close(id);
    EXPECT_TRUE(registry->closed().contains(id));
    EXPECT_EQ(closedPictures, std::vector<QUuid>{id});
    EXPECT_EQ(benchReconciles, 1);
    EXPECT_EQ(logCount(QStringLiteral("known=0")), 1);
}

TEST_F(Registry, ClosingDropsOnlyThatWorkspacesUndoStepsAndItsWindows)
{
    AppState& kept = registry->stateFor(fresh());
    AppState& closing = registry->stateFor(fresh());
    kept.addToPalette(shellRed);
    closing.addToPalette(shellGreen);
    // The undo list is shared by the workspaces, and its steps carry the identifier of the one
    // they belong to. Two additions give two steps, and closing one workspace must leave the
    // other's.
    ASSERT_EQ(AppUndo::shared().entries().size(), 2u);
    QObject window;
    registry->registerWindow(&window, closing.id());

    registry->close(closing.id());
    ASSERT_EQ(AppUndo::shared().entries().size(), 1u);
    EXPECT_TRUE(AppUndo::shared().entries().front().belongsTo(kept.id()));
    EXPECT_EQ(registry->stateOfWindow(&window), nullptr);
    EXPECT_EQ(registry->registeredInOrder(), std::vector<AppState*>{&kept});
}

TEST_F(Registry, ClosingThePrimaryWindowWritesItsPendingSaveFirst)
{
    AppState& primary = registry->stateFor(fresh());
    ASSERT_TRUE(primary.isPrimary());
    primary.addToPalette(shellBlue);
    ASSERT_TRUE(primary.hasPendingSave());
    // Anything stored so far is removed, so a record found after the close was written by the
    // close. The event loop does not turn in between, so the delayed save cannot have written it.
    defaults->remove(AppState::recordKey);

    registry->close(primary.id());
    const auto saved = defaults->string(AppState::recordKey);
    ASSERT_TRUE(saved.has_value()) << "the change made just before closing is on disk";
    const auto decoded = AppState::Stored::decode(saved->toUtf8());
    ASSERT_TRUE(decoded.record);
    EXPECT_EQ(decoded.record->customPalette, std::vector<TvColor>{shellBlue});
}

TEST_F(Registry, AClosedStateLivesUntilItsWindowIsGone)
{
    const QUuid id = fresh();
    // QPointer turns null when its object is destroyed, so the test can watch the state's life
    // without touching freed memory.
    QPointer<AppState> state = &registry->stateFor(id);
    auto* window = new QObject;
    registry->registerWindow(window, id);
    registry->close(id);
    // Deferred deletions normally wait for the event loop. Delivering them here shows that close
    // has not posted one for the state while its window still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(state) << "the closing window's views may still read it";
    delete window;
    // The window's end releases the state. Delivering the deferred deletions again makes sure the
    // state is gone by the check, without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(state);
}

TEST_F(Registry, FrontmostIsTheFirstRegisteredElseThePrimaryIdentifiersState)
{
    // With nothing registered, frontmost makes a state under the fixed primary identifier and
    // registers it, so callers get a reference in any case.
    AppState& made = registry->frontmost();
    EXPECT_EQ(made.id(), Workspaces::primaryID());
    EXPECT_EQ(registry->existing(Workspaces::primaryID()), &made);

    registry->close(Workspaces::primaryID());
    AppState& throwaway = registry->frontmost();
    EXPECT_EQ(throwaway.id(), Workspaces::primaryID());
    EXPECT_EQ(registry->existing(Workspaces::primaryID()), nullptr) << "a closed primary gives its throwaway";

    // A registered state goes before the primary identifier's throwaway, although the throwaway
    // was made first.
    AppState& other = registry->stateFor(fresh());
    EXPECT_EQ(&registry->frontmost(), &other);
}

// --- Extra workspaces ---------------------------------------------------------------

TEST_F(Registry, ThePrimaryAdoptsTheFirstExtraAndTheOthersReopenInOrder)
{
    writeString(Workspaces::extrasKey,
                {record({shellRed}, QStringLiteral("One")), record({shellGreen}, QStringLiteral("Two")),
                 record({shellBlue}, QStringLiteral("Three"))});
    // The primary window is recorded as closed at the last quit, so the primary takes over the
    // first extra. A record of its own is stored too, to show that the extra's palette name wins.
    defaults->setString(Workspaces::launchKey,
                        QStringLiteral(R"({"libraryOpen":false,"primaryWindowOpen":false})"));
    AppState::Stored own;
    defaults->setString(AppState::recordKey, QString::fromUtf8(*own.encode()));

    AppState& primary = registry->stateFor(fresh());
    EXPECT_EQ(primary.currentPaletteName(), QStringLiteral("One"));
    // Adopting takes the record out of the list: three stored, one adopted, two left to reopen.
    EXPECT_EQ(readArray(Workspaces::extrasKey).size(), 2);

    std::vector<QUuid> opened;
    // The registry sets the snapshot aside under a new identifier before it calls back. The
    // stateFor inside the callback then consumes it, which is why nothing is pending afterwards.
    registry->restoreExtraWindows([&](const QUuid& id) {
        EXPECT_TRUE(registry->hasPendingSnapshot(id)) << "the record waits before the window opens";
        opened.push_back(id);
        registry->stateFor(id);
    });
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(registry->existing(opened[0])->currentPaletteName(), QStringLiteral("Two"));
    EXPECT_EQ(registry->existing(opened[1])->currentPaletteName(), QStringLiteral("Three"));
    EXPECT_FALSE(registry->hasPendingSnapshot(opened[0]));
    EXPECT_EQ(readArray(Workspaces::extrasKey).size(), 2) << "reopening leaves the key for the next quit";
}

TEST_F(Registry, ADamagedExtraCostsOnlyItself)
{
    // The step count is text where a number belongs, so the whole record fails to decode.
    const QJsonObject damaged{{QStringLiteral("stepCount"), QStringLiteral("five")}};
    writeString(Workspaces::extrasKey, {damaged, record({shellGreen}, QStringLiteral("Two")), 42,
                                        record({shellBlue}, QStringLiteral("Three"))});

    const auto adopted = registry->adoptFirstExtra();
    ASSERT_TRUE(adopted);
    EXPECT_EQ(adopted->currentPaletteName, QStringLiteral("Two"));
    const QJsonArray rest = readArray(Workspaces::extrasKey);
    // Four entries were stored: damaged, Two, 42 and Three. Adoption passes over the damaged one
    // and removes Two alone, which leaves three, with 42 now at index 1.
    ASSERT_EQ(rest.size(), 3) << "what could not be read stays as it was stored";
    EXPECT_EQ(rest.at(0).toObject(), damaged);

    std::vector<QString> names;
    registry->restoreExtraWindows([&](const QUuid& id) {
        names.push_back(registry->stateFor(id).currentPaletteName().value_or(QString()));
    });
    EXPECT_EQ(names, std::vector<QString>{QStringLiteral("Three")});
    // Restoring skips indexes 0 and 1 of the shortened list, the damaged record and 42. The checks
    // ask for at least one line because adoption already passed the damaged entry at index 0.
    EXPECT_GE(logCount(QStringLiteral("extra workspace 0 skipped")), 1);
    EXPECT_GE(logCount(QStringLiteral("extra workspace 1 skipped")), 1);
}

TEST_F(Registry, ExtrasThatAreNotAListOpenNothingAndStayForTheNextQuit)
{
    const struct {
        const char* name;
        QString stored;
    } cases[] = {
        {"an object", QStringLiteral(R"({"stepCount":5})")},
        {"broken text", QStringLiteral("[{")},
        {"empty list", QStringLiteral("[]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->setString(Workspaces::extrasKey, c.stored);
        int opened = 0;
        registry->restoreExtraWindows([&](const QUuid&) { ++opened; });
        EXPECT_EQ(opened, 0);
        EXPECT_FALSE(registry->adoptFirstExtra());
        // The stored text must be the same character for character. Even text that does not parse
        // is neither cleared nor rewritten by a failed read.
        EXPECT_EQ(defaults->string(Workspaces::extrasKey), c.stored);
    }
}

TEST_F(Registry, QuitRecordsTheExtrasInOrderAndLogsOneThatCannotBeWritten)
{
    registry->stateFor(fresh()); // primary
    EXPECT_EQ(defaults->string(Workspaces::extrasKey), std::nullopt);
    registry->captureExtrasAtQuit();
    // The primary workspace does not count as an extra. Quitting without extras still writes an
    // empty list, where the key was absent before, so an older list cannot survive and reopen.
    EXPECT_EQ(defaults->string(Workspaces::extrasKey), QStringLiteral("[]"));

    AppState& one = registry->stateFor(fresh());
    AppState& broken = registry->stateFor(fresh());
    AppState& two = registry->stateFor(fresh());
    one.setCurrentPaletteName(QStringLiteral("One"));
    two.setCurrentPaletteName(QStringLiteral("Two"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // JSON has no form for NaN, so this workspace cannot be written. It sits between the two good
    // ones to show that its failure neither stops the capture nor upsets the order.
    broken.setCustomPalette({TvColor{nan, 0, 0, 1}});

    registry->captureExtrasAtQuit();
    const QJsonArray saved = readArray(Workspaces::extrasKey);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved.at(0).toObject().value(QStringLiteral("currentPaletteName")).toString(),
              QStringLiteral("One"));
    EXPECT_EQ(saved.at(1).toObject().value(QStringLiteral("currentPaletteName")).toString(),
              QStringLiteral("Two"));
    EXPECT_EQ(
        logCount(Workspaces::shortName(broken.id()) + QStringLiteral(" holds a number JSON cannot hold")), 1);
    // Four are open, the primary and three extras, and the one holding NaN is left out, hence 2 of
    // 4.
    EXPECT_EQ(logCount(QStringLiteral("quit: 2 extra window(s) captured of 4 open")), 1);
}

// --- Launch record ------------------------------------------------------------------------

TEST_F(Registry, TheLaunchRecordReadsStrictlyAndFallsBackWhole)
{
    using LS = Workspaces::LaunchState;
    // An absent or null primaryWindowOpen is allowed and reads as not known. A wrong type in
    // either field, or a missing libraryOpen, rejects the whole record: with "yes" for the
    // primary, the valid libraryOpen of true is dropped as well and the defaults come back.
    const struct {
        const char* name;
        std::optional<QString> stored;
        LS expected;
    } cases[] = {
        {"missing", std::nullopt, LS{}},
        {"both", QStringLiteral(R"({"libraryOpen":true,"primaryWindowOpen":false})"), LS{true, false}},
        {"primary absent", QStringLiteral(R"({"libraryOpen":true})"), LS{true, std::nullopt}},
        {"primary null", QStringLiteral(R"({"libraryOpen":true,"primaryWindowOpen":null})"),
         LS{true, std::nullopt}},
        {"library missing", QStringLiteral(R"({"primaryWindowOpen":true})"), LS{}},
        {"library a number", QStringLiteral(R"({"libraryOpen":1,"primaryWindowOpen":true})"), LS{}},
        {"primary a string", QStringLiteral(R"({"libraryOpen":true,"primaryWindowOpen":"yes"})"), LS{}},
        {"not JSON", QStringLiteral("libraryOpen"), LS{}},
        {"a list", QStringLiteral("[true]"), LS{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A row without text has to remove the key, because a value stored earlier would otherwise
        // be read in its place.
        if (c.stored)
            defaults->setString(Workspaces::launchKey, *c.stored);
        else
            defaults->remove(Workspaces::launchKey);
        EXPECT_EQ(registry->loadLaunchState(), c.expected);
    }
}

TEST_F(Registry, QuitRecordsWhetherTheLibraryAndThePrimaryWindowWereOpen)
{
    AppState& primary = registry->stateFor(fresh());
    // The second workspace stays open after the primary closes, so the later false shows that the
    // record follows the primary window and not whether any workspace is open.
    registry->stateFor(fresh());
    registry->setLibraryWindowOpen(true);
    registry->captureLaunchState();
    EXPECT_EQ(registry->loadLaunchState(), (Workspaces::LaunchState{true, true}));

    registry->close(primary.id());
    registry->setLibraryWindowOpen(false);
    registry->captureLaunchState();
    // Comparing the text itself also fixes the stored form: no spaces, and both fields written out
    // even when false.
    EXPECT_EQ(defaults->string(Workspaces::launchKey),
              QStringLiteral(R"({"libraryOpen":false,"primaryWindowOpen":false})"));
}
