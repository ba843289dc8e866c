// The compose table built ahead of the first key, on the private X server
// with Qt's compose input method: once the frame that shows a field taking
// the keyboard is out, not between a window's frames, and still before a key.
#include "X11/X11Support.h"

#include "Platform/InputMethodWarmup.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Whether the table had been built when the field first painted.
class FieldPaint final : public QObject {
public:
    std::optional<bool> builtBefore;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !builtBefore)
            builtBefore = InputMethodWarmup::primed();
        return QObject::eventFilter(watched, event);
    }
};

// Runs the loop as the program does, waiting for events when it has none:
// the table is built as it waits (X11::waitFor never waits).
template <typename Done> bool runUntil(Done done, int ms)
{
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(5);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

} // namespace

TEST(InputMethodWarmupX11, BuildsTheTableAfterTheFrameOfTheFieldTakingTheKeys)
{
    REQUIRE_X11();
    if (InputMethodWarmup::primed())
        GTEST_SKIP() << "an earlier test of this process had it built";
    InputMethodWarmup::install();
    QWidget window;
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    auto* field = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(field);
    field->setFocus();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    runUntil([] { return false; }, 100);
    ASSERT_FALSE(window.isActiveWindow());
    EXPECT_FALSE(InputMethodWarmup::primed());

    // The window becomes active: its field takes the keys and is painted so.
    FieldPaint paint;
    field->installEventFilter(&paint);
    window.activateWindow();
    ASSERT_TRUE(runUntil([&] { return paint.builtBefore.has_value(); }, 3000));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_FALSE(*paint.builtBefore);
    EXPECT_TRUE(runUntil([] { return InputMethodWarmup::primed(); }, 1000));
}
