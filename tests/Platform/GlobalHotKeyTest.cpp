/*
 * Tests how a wanted hot key is taken, retried, released and reported, and how combinations become
 * X11 keysyms and modifier masks. The fixture gives GlobalHotKey a backend steered by the test and
 * makes a hand-driven clock the shared scheduler, so a retry comes when a test advances the time.
 * Outcomes arrive in reports and key presses in presses, through the installed handlers. The
 * XcbKeys tests pass modifier maps in as plain values and use no fixture.
 */
#include "Platform/GlobalHotKey.h"
#include "Platform/ManualScheduler.h"
#include "Platform/XcbHotKey.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <xcb/xcb.h>

namespace {

class GlobalHotKeyTest : public ::testing::Test {
protected:
    ManualScheduler clock;
    // Owned by key and kept here only to steer it; it dangles once key is reset.
    ManualHotKeyBackend* backend = nullptr;
    std::unique_ptr<GlobalHotKey> key;
    std::vector<bool> reports;
    int presses = 0;

    void SetUp() override
    {
        // Set before the key exists, so that whatever the key schedules lands on this clock.
        Scheduler::setShared(&clock);
        auto owned = std::make_unique<ManualHotKeyBackend>();
        // Taken before the move below, which leaves owned empty.
        backend = owned.get();
        key = std::make_unique<GlobalHotKey>(std::move(owned));
        key->installHandlers([this] { ++presses; }, [this](bool held) { reports.push_back(held); });
    }
    void TearDown() override
    {
        // The key goes while its scheduler is still in place; then the shared pointer is cleared
        // before the clock it points to is destroyed.
        key.reset();
        Scheduler::setShared(nullptr);
    }
    // As the workspace applies a wanted key.
    void ask(HotKeyCombo combo)
    {
        key->setWanted(combo);
        key->observeSessionChanges();
        key->attempt(combo, QStringLiteral("asked"));
    }
};

} // namespace

TEST_F(GlobalHotKeyTest, ATakenKeyIsRetriedEveryThreeSecondsUntilItIsFree)
{
    bool othersHoldIt = true;
    // Reads othersHoldIt at each attempt, so clearing it later frees the key for the next retry.
    backend->taken = [&](HotKeyCombo) { return othersHoldIt; };
    ask(HotKeyCombo::optionCommandP);
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_TRUE(key->retryPending());

    clock.advance(2.9);
    EXPECT_EQ(reports.size(), 1u);
    clock.advance(0.1);
    // The retry falls due at 2.9 + 0.1 = 3.0 seconds, and its refusal is reported again although
    // nothing changed.
    EXPECT_EQ(reports, (std::vector<bool>{false, false}));

    othersHoldIt = false;
    clock.advance(3.0);
    EXPECT_EQ(reports.back(), true);
    EXPECT_EQ(backend->held, HotKeyCombo::optionCommandP);
    EXPECT_FALSE(key->retryPending());
    const int holds = backend->holds;
    clock.advance(30);
    EXPECT_EQ(backend->holds, holds) << "a held key is not retried";
}

TEST_F(GlobalHotKeyTest, TurningOffCancelsTheRetryAndLaterWakesHoldNothing)
{
    backend->taken = [](HotKeyCombo) { return true; };
    ask(HotKeyCombo::optionCommandK);
    key->release();
    EXPECT_FALSE(key->wanted());
    backend->taken = [](HotKeyCombo) { return false; };
    // The key is free by now, so an unchanged count shows that neither the old retry nor the wake
    // tried to take it.
    const int holds = backend->holds;
    clock.advance(10);
    key->sessionEvent(QStringLiteral("wake"));
    EXPECT_EQ(backend->holds, holds);
    EXPECT_FALSE(backend->held);
}

TEST_F(GlobalHotKeyTest, ANewCombinationReplacesTheOldAndSessionEventsHoldItAgain)
{
    ask(HotKeyCombo::optionCommandP);
    ask(HotKeyCombo::controlOptionCommandC);
    EXPECT_EQ(backend->held, HotKeyCombo::controlOptionCommandC);
    const int holds = backend->holds;
    for (const char* reason : {"wake", "session active", "app active"})
        key->sessionEvent(QString::fromLatin1(reason));
    EXPECT_EQ(backend->holds, holds + 3);
    // Two asks and three session events give five reports: an event takes the key again even while
    // it is held.
    EXPECT_EQ(reports, (std::vector<bool>(5, true)));
}

TEST_F(GlobalHotKeyTest, ADesktopWithoutHotKeysReportsUnavailableAndNeverRetries)
{
    backend->isOffered = false;
    ask(HotKeyCombo::optionCommandP);
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_FALSE(key->retryPending());
    key->sessionEvent(QStringLiteral("app active"));
    clock.advance(30);
    // The one report is from ask(); the session event and thirty seconds of clock add none.
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(GlobalHotKeyTest, APressRunsTheActionOnTheNextTurnAndALaterRefusalIsReported)
{
    ask(HotKeyCombo::optionCommandP);
    backend->pressed();
    EXPECT_EQ(presses, 0) << "never from inside the backend's own handling";
    // The action waits in the event loop, and this turn delivers it.
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, 1);

    // A refusal can come after hold() has succeeded, so a true report may be followed by a false
    // one.
    backend->refused();
    EXPECT_EQ(reports.back(), false);
}

TEST_F(GlobalHotKeyTest, SessionObserversStartOnce)
{
    int started = 0;
    key->startObserving = [&](GlobalHotKey&) { ++started; };
    key->observeSessionChanges();
    // ask() calls this for every wanted key, so a repeated call must not start a second set of
    // observers.
    key->observeSessionChanges();
    EXPECT_EQ(started, 1);
}

TEST(XcbKeysTest, ModifierMapPlacesAltSuperAndNumLock)
{
    // Shift, Lock, Control, Mod1 (Alt), Mod2 (Num Lock), Mod3, Mod4 (Super), Mod5.
    const std::vector<std::vector<std::uint32_t>> usual{
        {0xffe1}, {0xffe5}, {0xffe3}, {0xffe9, 0xffe7}, {0xff7f}, {}, {0xffeb, 0xffec}, {0xfe03}};
    const XcbKeys::ModifierMasks masks = XcbKeys::masksFrom(usual);
    // The masks stand in the order Alt, Super, Num Lock.
    EXPECT_EQ(masks, (XcbKeys::ModifierMasks{XCB_MOD_MASK_1, XCB_MOD_MASK_4, XCB_MOD_MASK_2}));

    // Alt on Mod3 and no Num Lock anywhere.
    const XcbKeys::ModifierMasks moved = XcbKeys::masksFrom({{}, {}, {}, {}, {}, {0xffea}, {0xffec}, {}});
    // Alt is found by its keysym wherever the map puts it, here in the sixth row, Mod3. A modifier
    // found nowhere gets the mask 0.
    EXPECT_EQ(moved, (XcbKeys::ModifierMasks{XCB_MOD_MASK_3, XCB_MOD_MASK_4, 0}));
}

TEST(XcbKeysTest, CombinationsMapToKeysymAndMask)
{
    const XcbKeys::ModifierMasks masks{XCB_MOD_MASK_1, XCB_MOD_MASK_4, XCB_MOD_MASK_2};
    // Option with Command becomes Ctrl+Alt; the combinations that also name Control add Super.
    const std::uint16_t ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    struct Row {
        HotKeyCombo combo;
        std::uint32_t keysym;
        std::uint16_t mask;
    };
    for (const Row& row : {Row{HotKeyCombo::optionCommandP, 0x70, ctrlAlt},
                           Row{HotKeyCombo::controlOptionCommandP, 0x70, std::uint16_t(ctrlAlt | XCB_MOD_MASK_4)},
                           Row{HotKeyCombo::optionCommandK, 0x6b, ctrlAlt},
                           Row{HotKeyCombo::controlOptionCommandC, 0x63, std::uint16_t(ctrlAlt | XCB_MOD_MASK_4)}}) {
        // The keysym is that of the small letter: 0x70 is "p".
        EXPECT_EQ(XcbKeys::keysym(row.combo), row.keysym) << caseName(row.combo).toStdString();
        EXPECT_EQ(XcbKeys::baseMask(row.combo, masks), row.mask) << caseName(row.combo).toStdString();
    }
    // A map without Super cannot give the Meta combinations.
    EXPECT_EQ(XcbKeys::baseMask(HotKeyCombo::controlOptionCommandC, {XCB_MOD_MASK_1, 0, 0}), 0);
    // This combination needs no Super, so the same map still gives it in full.
    EXPECT_EQ(XcbKeys::baseMask(HotKeyCombo::optionCommandK, {XCB_MOD_MASK_1, 0, 0}), ctrlAlt);
}

TEST(XcbKeysTest, EveryLockVariantIsGrabbedAndMatched)
{
    const XcbKeys::ModifierMasks masks{XCB_MOD_MASK_1, XCB_MOD_MASK_4, XCB_MOD_MASK_2};
    const std::uint16_t base = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    const auto variants = XcbKeys::grabMasks(base, masks);
    // An X11 grab answers to one exact modifier state, so Caps Lock and Num Lock, each on or off,
    // make 2 × 2 = 4 grabs.
    ASSERT_EQ(variants.size(), 4u);
    for (const std::uint16_t state : variants)
        EXPECT_TRUE(XcbKeys::matches(state, base, masks));
    EXPECT_EQ(XcbKeys::grabMasks(base, {XCB_MOD_MASK_1, 0, 0}).size(), 2u) << "no Num Lock: two variants";
    // A held mouse button does not matter; an extra Shift or Super does.
    EXPECT_TRUE(XcbKeys::matches(base | XCB_BUTTON_MASK_1, base, masks));
    EXPECT_FALSE(XcbKeys::matches(base | XCB_MOD_MASK_SHIFT, base, masks));
    EXPECT_FALSE(XcbKeys::matches(base | XCB_MOD_MASK_4, base, masks));
    // A missing modifier fails the match just as an extra one does.
    EXPECT_FALSE(XcbKeys::matches(XCB_MOD_MASK_CONTROL, base, masks));
}
