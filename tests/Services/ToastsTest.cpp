#include "Services/Toasts.h"
#include "Platform/ManualScheduler.h"

#include <gtest/gtest.h>

namespace {

class ToastsTest : public ::testing::Test {
protected:
    ManualScheduler clock;
    Toasts toasts{&clock};

    [[nodiscard]] bool showing() const { return toasts.current().has_value(); }
    // Steps the clock and tells whether the notice is still there.
    bool after(double seconds)
    {
        clock.advance(seconds);
        return showing();
    }
};

} // namespace

TEST(ToastsLife, GrowsWithTheWords)
{
    struct Row {
        const char* message;
        double least;
        double life;
    };
    const Row rows[] = {
        {"", 1.4, 1.4},
        {"Copied", 1.4, 1.4},
        {"Copied #FFFFFF", 1.4, 1.4},
        {"Added #FFFFFF to", 1.4, 1.7},
        {"one two three four five", 1.4, 2.3},
        {"a b c d e f g h i j", 1.4, 3.8},
        {"   ", 0, 0.8},
        {"", 0, 0.8},
        {"Copied", 3.0, 3.0},
        {"one\ntwo\r\nthree", 0, 1.7},       // line breaks count as gaps
        {"one     two\t\tthree", 0, 1.7},    // runs of spaces are one gap
        {"one\u00a0two\u2003three", 0, 1.7}, // Unicode spaces too
    };
    for (const Row& row : rows) {
        const QString message = QString::fromUtf8(row.message);
        EXPECT_NEAR(Toasts::life(message, row.least), row.life, 1e-9) << row.message;
    }
    EXPECT_NEAR(Toasts::life(u"two words", std::numeric_limits<double>::quiet_NaN()), 1.4, 1e-9);
}

TEST_F(ToastsTest, ANoticeGoesAfterItsLife)
{
    toasts.show(QStringLiteral("Copied #C2502C"), 1.4);
    ASSERT_TRUE(showing());
    EXPECT_EQ(toasts.current()->message, u"Copied #C2502C");
    EXPECT_FALSE(toasts.current()->windowNumber);
    EXPECT_TRUE(after(1.39));
    EXPECT_FALSE(after(0.02));
}

TEST_F(ToastsTest, ANewerNoticeReplacesAndLivesItsOwnLife)
{
    int changes = 0;
    QObject::connect(&toasts, &Toasts::currentChanged, [&] { ++changes; });
    toasts.show(QStringLiteral("First"), 1.4, std::nullopt, 3);
    const qint64 first = toasts.current()->id;
    clock.advance(1.0);
    toasts.show(QStringLiteral("First"), 1.4); // the same text is a new notice
    EXPECT_NE(toasts.current()->id, first);
    EXPECT_FALSE(toasts.current()->windowNumber);
    EXPECT_EQ(changes, 2);
    // The first notice's timer (due at 1.4) does not clear the second (due at 2.4).
    EXPECT_TRUE(after(1.39));
    EXPECT_FALSE(after(0.02));
    EXPECT_EQ(changes, 3);
}

TEST_F(ToastsTest, AHeldNoticeStaysAndGoesAfterTheLinger)
{
    toasts.show(QStringLiteral("Copied"), 1.4);
    clock.advance(1.0);
    toasts.setHeld(true);
    EXPECT_TRUE(after(5.0)); // held well past its life
    toasts.setHeld(false);
    // Looked at every 0.25 s, then 0.8 s more: gone between 0.8 and 1.05 s later.
    EXPECT_TRUE(after(0.79));
    EXPECT_FALSE(after(0.27));
}

TEST_F(ToastsTest, TheLingerIsNotCutShortOrRestartedByAReturningPointer)
{
    toasts.show(QStringLiteral("Copied"), 1.4);
    toasts.setHeld(true);
    clock.advance(1.4); // first check: held
    toasts.setHeld(false);
    clock.advance(0.25);  // the hold ends; the linger starts here
    toasts.setHeld(true); // the pointer comes back during the linger
    EXPECT_TRUE(after(0.79));
    EXPECT_FALSE(after(0.02));
    EXPECT_TRUE(toasts.held()); // the task does not reset the hold
}

TEST_F(ToastsTest, HoldingAfterTheLifeEndedChangesNothing)
{
    toasts.show(QStringLiteral("Copied"), 1.4);
    EXPECT_FALSE(after(1.41));
    toasts.setHeld(true);
    toasts.show(QStringLiteral("Next"), 1.4);
    EXPECT_TRUE(after(1.41)); // held at its check: it stays
}

TEST_F(ToastsTest, DismissClearsAndReleasesAndDisarmsOlderTimers)
{
    int heldChanges = 0;
    QObject::connect(&toasts, &Toasts::heldChanged, [&] { ++heldChanges; });
    toasts.show(QStringLiteral("Removed"), 1.4, Toasts::Action{QStringLiteral("Undo"), [] {}});
    toasts.setHeld(true);
    toasts.setHeld(true); // unchanged: no notification
    clock.advance(2.0);
    toasts.dismiss();
    EXPECT_FALSE(showing());
    EXPECT_FALSE(toasts.held());
    EXPECT_EQ(heldChanges, 2);

    toasts.show(QStringLiteral("Later"), 2.5);
    // The dismissed notice's polling ends without touching the later one.
    EXPECT_TRUE(after(2.49));
    EXPECT_FALSE(after(0.02));
}

TEST_F(ToastsTest, TimersDieWithTheirCentre)
{
    auto* own = new Toasts(&clock);
    own->show(QStringLiteral("Copied"), 1.4);
    delete own;
    clock.advance(2.0); // must not touch the deleted centre
    EXPECT_EQ(clock.pending(), 0);
}

TEST_F(ToastsTest, WhileShownInLivesEveryNoticeGoesToItsWindow)
{
    const auto placed = [this](std::optional<int> asked) {
        toasts.show(QStringLiteral("Copied #FFFFFF"), 1.4, std::nullopt, asked);
        return toasts.current()->windowNumber;
    };
    EXPECT_EQ(placed(3), std::optional<int>(3));
    {
        const Toasts::ShownIn card(7);
        EXPECT_EQ(placed(3), std::optional<int>(7));
        EXPECT_EQ(placed(std::nullopt), std::optional<int>(7)) << "the key window's notice too";
        {
            const Toasts::ShownIn none(std::nullopt);
            EXPECT_EQ(placed(3), std::optional<int>(7)) << "none given keeps the outer window";
            const Toasts::ShownIn inner(9);
            EXPECT_EQ(placed(3), std::optional<int>(9));
        }
        EXPECT_EQ(placed(3), std::optional<int>(7)) << "an inner one gone gives the outer back";
    }
    EXPECT_EQ(placed(3), std::optional<int>(3));
    EXPECT_EQ(placed(std::nullopt), std::nullopt);
}
