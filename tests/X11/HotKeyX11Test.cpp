/*
 * Runs a GlobalHotKey over the XCB backend against a real X server, with the keys pressed there
 * through X11Support. The fixture swaps in a manual clock, so time passes for retries when a test
 * advances it, and the two handlers count presses and log each held flag in reports. Separate
 * XcbHotKey objects compete for the same combinations, which shows whether the server has them
 * taken or free.
 */
#include "Platform/GlobalHotKey.h"
#include "Platform/ManualScheduler.h"
#include "Platform/XcbHotKey.h"
#include "X11/X11Support.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace {

constexpr std::uint32_t controlL = 0xffe3, altL = 0xffe9, numLock = 0xff7f, keyP = 0x70, keyK = 0x6b;

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(X11::connection())).data->root;
}

// The modifiers go down before the letter and up after it; one left down would change the
// combination of the next press.
void pressCombination(std::uint32_t letter)
{
    X11::key(controlL, true);
    X11::key(altL, true);
    X11::tap(letter);
    X11::key(altL, false);
    X11::key(controlL, false);
}

class HotKeyX11Test : public ::testing::Test {
protected:
    ManualScheduler clock;
    std::unique_ptr<GlobalHotKey> key;
    std::vector<bool> reports;
    int presses = 0;

    void SetUp() override
    {
        REQUIRE_X11();
        Scheduler::setShared(&clock);
        auto backend = XcbHotKeyBackend::forApplication();
        ASSERT_TRUE(backend) << "Qt runs on the private X server";
        key = std::make_unique<GlobalHotKey>(std::move(backend));
        key->installHandlers([this] { ++presses; }, [this](bool held) { reports.push_back(held); });
    }
    void TearDown() override
    {
        // The key goes while the shared scheduler is still the clock. After a skipped SetUp it is
        // null and this does nothing.
        key.reset();
        Scheduler::setShared(nullptr);
    }
    void ask(HotKeyCombo combo)
    {
        key->setWanted(combo);
        key->attempt(combo, QStringLiteral("asked"));
    }
};

} // namespace

TEST_F(HotKeyX11Test, AKeyAnotherProgramHoldsStaysTakenUntilItLetsGo)
{
    auto other = std::make_unique<XcbHotKey>(X11::connection(), root());
    ASSERT_TRUE(other->grab(HotKeyCombo::optionCommandP));

    ask(HotKeyCombo::optionCommandP);
    EXPECT_EQ(reports, std::vector<bool>{false});
    // One more false in reports: the retry ran within these 3 units and found the combination
    // still taken.
    clock.advance(3);
    EXPECT_EQ(reports, (std::vector<bool>{false, false}));

    other->ungrab();
    clock.advance(3);
    EXPECT_EQ(reports.back(), true);
    EXPECT_FALSE(other->grab(HotKeyCombo::optionCommandP)) << "now ours";
}

TEST_F(HotKeyX11Test, PressesArriveOnceWithNumLockOnOrOff)
{
    ask(HotKeyCombo::optionCommandP);
    ASSERT_EQ(reports, std::vector<bool>{true});

    pressCombination(keyP);
    ASSERT_TRUE(X11::waitFor([&] { return presses >= 1; }));
    X11::pump(100);
    EXPECT_EQ(presses, 1);

    // A lock that is on adds a modifier bit to the key event, and an X grab matches modifiers
    // exactly. The second tap below turns the lock off again for later presses.
    X11::tap(numLock);
    pressCombination(keyP);
    ASSERT_TRUE(X11::waitFor([&] { return presses >= 2; }));
    X11::tap(numLock);
    X11::pump(100);
    EXPECT_EQ(presses, 2);

    // Another letter is no press.
    pressCombination(keyK);
    X11::pump(150);
    EXPECT_EQ(presses, 2);
}

TEST_F(HotKeyX11Test, ANewCombinationFreesTheOld)
{
    ask(HotKeyCombo::optionCommandP);
    ask(HotKeyCombo::optionCommandK);
    EXPECT_EQ(reports, (std::vector<bool>{true, true}));

    // This grab can succeed only if asking for K gave P back.
    XcbHotKey other(X11::connection(), root());
    EXPECT_TRUE(other.grab(HotKeyCombo::optionCommandP));
    pressCombination(keyK);
    ASSERT_TRUE(X11::waitFor([&] { return presses == 1; }));

    key->release();
    EXPECT_TRUE(other.grab(HotKeyCombo::optionCommandK)) << "turned off, the key is free";
}
