/*
 * Covers the arithmetic and parsing behind a window's saved place. frameToKeep() decides which
 * frame to store after a move or a resize, parseFrame() reads a frame from text, and savedFrame()
 * looks one up in the defaults and accepts it only if it overlaps a screen. Frames and screens are
 * passed in as plain values, so no window is needed.
 */
#include "Services/WindowPlacement.h"
#include "Platform/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using WindowPlacement::Change;

TEST(WindowPlacement, FrameToKeepHoldsTheTopLeftCorner)
{
    struct Row {
        const char* name;
        Change change;
        QSize current;
        QSize minimum;
        QRect expected;
    };
    const QRect held(100, 200, 640, 480);
    // A move ignores the current size: 800 by 300 still gives the held 640 by 480. It then raises
    // each side to the minimum on its own, so a minimum of 300 by 600 gives 640 by 600. A resize
    // takes the current size as it is, even where its height of 300 is under the minimum of 500.
    const Row rows[] = {
        {"moved: held frame", Change::moved, QSize(640, 480), QSize(0, 0), held},
        {"moved after a resize: held size", Change::moved, QSize(800, 300), QSize(0, 0), held},
        {"moved: widened and heightened to the minimum", Change::moved, QSize(640, 480), QSize(700, 500),
         QRect(100, 200, 700, 500)},
        {"moved: minimum in one direction", Change::moved, QSize(640, 480), QSize(300, 600),
         QRect(100, 200, 640, 600)},
        {"resized: the new size is kept", Change::resized, QSize(800, 300), QSize(700, 500),
         QRect(100, 200, 800, 300)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WindowPlacement::frameToKeep(held, row.change, row.current, row.minimum), row.expected)
            << row.name;
}

TEST(WindowPlacement, ParsesSavedFrameText)
{
    struct Row {
        const char* text;
        std::optional<QRectF> expected;
    };
    // The first four finite numbers count, and words that aren't numbers are passed over. "1,5" is
    // such a word, so that row starts at 2. Anything after the fourth number is ignored, and fewer
    // than four give nothing.
    const Row rows[] = {
        {"100 200 640 480 0 0 1440 900", QRectF(100, 200, 640, 480)},
        {"  100   200 640  480 ", QRectF(100, 200, 640, 480)},
        {"10.5 -20 300.25 400", QRectF(10.5, -20, 300.25, 400)},
        {"x 1 y 2 3 z 4", QRectF(1, 2, 3, 4)},
        {"+1 2e2 3 4", QRectF(1, 200, 3, 4)},
        {"100 200 640", std::nullopt},
        {"100 200 640 nan 480", QRectF(100, 200, 640, 480)},
        {"1,5 2 3 4 5", QRectF(2, 3, 4, 5)},
        {"", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WindowPlacement::parseFrame(QString::fromLatin1(row.text)), row.expected) << row.text;
}

TEST(WindowPlacement, SavedFrameMustMeetAScreen)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("d.ini")));
    defaults.setString(QStringLiteral("NSWindow Frame library"),
                       QStringLiteral("100 200 640 480 0 0 1440 900"));
    defaults.setString(QStringLiteral("NSWindow Frame contrast"), QStringLiteral("3000 200 640 480"));
    defaults.setString(QStringLiteral("NSWindow Frame short"), QStringLiteral("1 2 3"));
    // The screens stand side by side and meet at x 1440; the second ends at 3360.
    const QList<QRect> screens{QRect(0, 25, 1440, 875), QRect(1440, 0, 1920, 1080)};

    EXPECT_EQ(WindowPlacement::savedFrame(QStringLiteral("library"), defaults, screens),
              QRectF(100, 200, 640, 480));
    // The frame runs from 3000 to 3640, so only part of it is on the second screen. A part is
    // enough.
    EXPECT_EQ(WindowPlacement::savedFrame(QStringLiteral("contrast"), defaults, screens),
              QRectF(3000, 200, 640, 480));
    // Without the second screen nothing reaches x 3000, so the same saved text is turned down.
    EXPECT_FALSE(WindowPlacement::savedFrame(QStringLiteral("contrast"), defaults, {screens[0]}));
    EXPECT_FALSE(WindowPlacement::savedFrame(QStringLiteral("short"), defaults, screens));
    EXPECT_FALSE(WindowPlacement::savedFrame(QStringLiteral("missing"), defaults, screens));
    EXPECT_FALSE(WindowPlacement::savedFrame(QStringLiteral("library"), defaults, {}));
    // Touching a screen's edge is no overlap.
    defaults.setString(QStringLiteral("NSWindow Frame edge"), QStringLiteral("-640 25 640 480"));
    // The frame starts at -640 and is 640 wide, so it ends at 0, just where the screen begins.
    EXPECT_FALSE(WindowPlacement::savedFrame(QStringLiteral("edge"), defaults, {screens[0]}));
}
