/*
 * Checks ToastStrip against real Qt widgets, with a hand-driven clock in place of waiting for
 * notices to time out. A test builds one or more windows over the fixture's shared Toasts, posts a
 * notice there, and reads the result from the strip, which reacts without being called. The window
 * number passed with a notice decides which strip shows it; without one it goes to the active
 * window. Notice lifetimes run on the manual clock, while slide transitions need real waiting, so
 * motion is reduced except in the test about sliding.
 */
#include "Views/Kit/Windows/ToastStrip.h"
#include "Platform/DesktopHints.h"
#include "Platform/ManualScheduler.h"
#include "Services/Typeface.h"
#include "Views/Kit/Windows/WindowNumber.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window with a footer along its bottom and a strip standing on it.
struct Window {
    // Declared first because the initialisers below take window.get() as parent. The footer and
    // strip are raw pointers since the parent widget deletes them.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* footer = new QWidget(window.get());
    ToastStrip* strip;

    // The fixture owns the Toasts and each test holds its Window as a local, so the strip is gone
    // before the Toasts it was given.
    explicit Window(Toasts& toasts)
    {
        window->resize(480, 240);
        QPalette palette;
        palette.setColor(QPalette::Window, Palette::washi().ground);
        window->setPalette(palette);
        window->setAutoFillBackground(true);
        footer->setGeometry(0, 200, 480, 40);
        footer->setAutoFillBackground(true);
        QPalette footerPalette;
        footerPalette.setColor(QPalette::Window, Palette::washi().raised);
        footer->setPalette(footerPalette);
        strip = new ToastStrip(window.get(), toasts);
        strip->setWindowPalette(Palette::washi());
        strip->placeAbove(footer);
        window->show();
    }
    [[nodiscard]] int number() const { return WindowNumber::of(window.get()); }
};

// Declaration order matters here: toasts is built with the address of clock, so clock comes before
// it and is destroyed after it.
class ToastStripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Typeface::registerFonts();
        hints.setValues({.reduceMotion = true}); // no transitions to wait for
        DesktopHints::setShared(&hints);
    }
    // The shared pointer refers to a member of this fixture, so it is cleared before the fixture
    // dies.
    void TearDown() override { DesktopHints::setShared(nullptr); }

    FixedDesktopHints hints;
    ManualScheduler clock;
    Toasts toasts{&clock};
};

// sendEvent delivers at once, so the strip has handled the hover by the time this returns,
// wherever the real pointer is.
void enter(QWidget* widget)
{
    QEnterEvent event(QPointF(20, 20), widget->mapToGlobal(QPointF(20, 20)),
                      widget->mapToGlobal(QPointF(20, 20)));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// Compares red, green and blue separately and ignores alpha. The tolerance is inclusive: with 2, a
// channel expected at 100 passes from 98 to 102.
bool near(QRgb actual, QColor expected, int tolerance = 2)
{
    return std::abs(qRed(actual) - expected.red()) <= tolerance &&
           std::abs(qGreen(actual) - expected.green()) <= tolerance &&
           std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

} // namespace

TEST_F(ToastStripTest, StandsOnItsAnchorAndShowsNoticesForItsWindow)
{
    Window w(toasts);
    EXPECT_FALSE(w.strip->isVisible());
    // An offset number stands for some other window, so the strip must stay hidden although a
    // notice is current.
    toasts.show(QStringLiteral("Copied #C2502C"), 1.4, std::nullopt, w.number() + 1000);
    EXPECT_FALSE(w.strip->isVisible()); // another window's notice

    toasts.show(QStringLiteral("Copied #C2502C"), 1.4, std::nullopt, w.number());
    ASSERT_TRUE(w.strip->isVisible());
    EXPECT_EQ(w.strip->shownMessage(), u"Copied #C2502C");
    const QFontMetricsF fm(Typeface::sans(11.5, QFont::Normal));
    // One line of text with 9 above and 9 below makes the card, and 8 more lie beneath it. A line
    // spacing of 14.4 would give 40.4, rounded up to 41, and the strip's top would then be at 200
    // - 41 = 159.
    const int expectedHeight = int(std::ceil(9 + fm.lineSpacing() + 9 + 8));
    EXPECT_EQ(w.strip->geometry(), QRect(0, 200 - expectedHeight, 480, expectedHeight));

    // It follows its anchor.
    w.footer->setGeometry(20, 150, 400, 50);
    EXPECT_EQ(w.strip->geometry(), QRect(20, 150 - expectedHeight, 400, expectedHeight));

    // Just past the notice's 1.4 seconds, so it has run out.
    clock.advance(1.5);
    EXPECT_FALSE(w.strip->isVisible());
}

TEST_F(ToastStripTest, NoticesForTheKeyWindowFollowTheKeyWindow)
{
    Window a(toasts);
    Window b(toasts);
    a.window->activateWindow();
    // Activation is granted by the window system some time after the request, so the test waits
    // for it before relying on which window is key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(a.window.get()));
    toasts.show(QStringLiteral("Cleared"), 1.4);
    EXPECT_TRUE(a.strip->shownId().has_value());
    EXPECT_FALSE(b.strip->shownId().has_value());

    // Nothing is posted again: the same notice has to leave one strip and appear in the other
    // because the active window changed.
    b.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(b.window.get()));
    EXPECT_FALSE(a.strip->shownId().has_value());
    EXPECT_EQ(b.strip->shownId(), toasts.current()->id);
}

TEST_F(ToastStripTest, HoverHoldsAndAClickDismisses)
{
    Window w(toasts);
    toasts.show(QStringLiteral("Copied"), 1.4, std::nullopt, w.number());
    enter(w.strip);
    EXPECT_TRUE(toasts.held());
    // More than twice the notice's 1.4 seconds, so only the hold can be keeping it up.
    clock.advance(3.0);
    EXPECT_TRUE(w.strip->isVisible());
    leave(w.strip);
    EXPECT_FALSE(toasts.held());
    // Shorter than the original 1.4 seconds: once released, a notice held past its time gets less
    // than a full showing.
    clock.advance(1.05);
    EXPECT_FALSE(w.strip->isVisible());

    toasts.show(QStringLiteral("Copied again"), 1.4, std::nullopt, w.number());
    enter(w.strip);
    // The point lies outside the card, 2 in from the left where the card starts at 12, and 2 up
    // from the bottom where the lowest 8 are margin. No leave event follows, so the dismissal
    // itself has to release the hold.
    QTest::mouseClick(w.strip, Qt::LeftButton, {},
                      QPoint(2, w.strip->height() - 2)); // the margin takes clicks too
    EXPECT_FALSE(toasts.current().has_value());
    EXPECT_FALSE(toasts.held());
    EXPECT_FALSE(w.strip->isVisible());
}

TEST_F(ToastStripTest, TheActionRunsThenDismisses)
{
    Window w(toasts);
    int runs = 0;
    toasts.show(QStringLiteral("Removed 3 swatches"), 1.4,
                Toasts::Action{QStringLiteral("Undo"), [&] { ++runs; }}, w.number());
    // QRect::right() is one less than left plus width, hence the + 1 in the check below. The
    // expected edge is 480 - 12 - 14 = 454.
    QAbstractButton* button = w.strip->actionButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), u"Undo");
    // Fixed to its ideal size, 14 pt in from the card's trailing edge.
    EXPECT_EQ(button->geometry().right() + 1, 480 - 12 - 14);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(toasts.current().has_value());
}

TEST_F(ToastStripTest, LongMessagesStopAtTwoLines)
{
    Window w(toasts);
    const QString longText =
        QStringLiteral("Could not read the palette file because its swatch table ends before "
                       "the number of swatches its header promises, so nothing was loaded "
                       "and the palette is as it was before");
    toasts.show(longText, 3.0, std::nullopt, w.number());
    const QStringList lines = w.strip->shownLines();
    ASSERT_EQ(lines.size(), 2);
    // U+2026 is the single ellipsis character, which marks the last line as cut.
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    const QFontMetricsF fm(Typeface::sans(11.5, QFont::Normal));
    EXPECT_EQ(w.strip->height(), int(std::ceil(9 + 2 * fm.lineSpacing() + 9 + 8)));

    // Replaces the long notice. Its line break is kept although both words would fit on one line.
    toasts.show(QStringLiteral("one\ntwo"), 1.4, std::nullopt, w.number());
    EXPECT_EQ(w.strip->shownLines(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
}

// A message cut to two lines shows the rest at the first click, the card
// reaching up over the window; the next click dismisses it. What does not
// fit even the window's height is cut there.
TEST_F(ToastStripTest, AClickOnACutMessageShowsItWhole)
{
    Window w(toasts);
    // Sixty words joined by single spaces. Wrapping at a space drops it, so joining the shown
    // lines with spaces must give back exactly this text once nothing is cut.
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("swatch%1").arg(i);
    const QString longText = words.join(u' ');
    toasts.show(longText, 3.0, std::nullopt, w.number());
    const int twoLines = w.strip->height();
    ASSERT_EQ(w.strip->shownLines().size(), 2);
    EXPECT_FALSE(w.strip->shownWhole());
    QTest::mouseClick(w.strip, Qt::LeftButton, {}, QPoint(2, w.strip->height() - 2));
    // The first click was spent on expanding, so the notice is still current.
    ASSERT_TRUE(toasts.current().has_value());
    EXPECT_TRUE(w.strip->shownWhole());
    EXPECT_GT(w.strip->shownLines().size(), 2);
    EXPECT_EQ(w.strip->shownLines().join(u' '), longText);
    EXPECT_GT(w.strip->height(), twoLines);
    EXPECT_EQ(w.strip->geometry().bottom() + 1, w.footer->y()); // still standing on its anchor
    QTest::mouseClick(w.strip, Qt::LeftButton, {}, QPoint(2, w.strip->height() - 2));
    EXPECT_FALSE(toasts.current().has_value());

    // Longer than the window: as many lines as the room above the footer holds.
    toasts.show((longText + u' ').repeated(12), 3.0, std::nullopt, w.number());
    // This click expands the card too, but 720 words do not fit in the 200 above the footer, so
    // the message stays marked as cut.
    QTest::mouseClick(w.strip, Qt::LeftButton, {}, QPoint(2, w.strip->height() - 2));
    ASSERT_TRUE(toasts.current().has_value());
    EXPECT_LE(w.strip->height(), w.footer->y());
    EXPECT_FALSE(w.strip->shownWhole());
    EXPECT_TRUE(w.strip->shownLines().constLast().endsWith(QChar(0x2026)));
}

TEST_F(ToastStripTest, DrawsTheDarkCardWithItsSealBar)
{
    Window w(toasts);
    toasts.show(QStringLiteral("Copied #C2502C · 3 swatches"), 1.4,
                Toasts::Action{QStringLiteral("Undo"), [] {}}, w.number());
    // RGB32 gives pixel() a known opaque format whatever the platform's pixmaps use.
    const QImage image = w.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const char* out = std::getenv("TAVELO_SAVE_GRABS"))
        image.save(QString::fromLocal8Bit(out) + QStringLiteral("/toast-strip.png"));
    const QRect strip = w.strip->geometry();
    // bottom() is top plus height less one, so this comes to the strip's own top: for a strip at
    // 159 and 41 high, 199 - 8 - 33 + 1 = 159.
    const int cardTop = strip.bottom() - 8 - (strip.height() - 8) + 1;
    const int middle = cardTop + (strip.height() - 8) / 2;
    const qreal dpr = image.devicePixelRatio();
    // The grabbed image is in device pixels and the geometry is not. At a ratio of 2, the point
    // (13, 175) is read at (26, 350).
    const auto at = [&](int x, int y) { return image.pixel(int(x * dpr), int(y * dpr)); };
    EXPECT_TRUE(near(at(12 + 1, middle), Palette::sumi().seal)) << std::hex << at(12 + 1, middle);
    EXPECT_TRUE(near(at(12 + 8, cardTop + 3), ToastStrip::ground())) << std::hex << at(12 + 8, cardTop + 3);
    // Below the card lies its soft shadow in the window theme's colour.
    const int shade = Palette::washi().ground.red() - qRed(at(240, strip.bottom() - 2));
    // The shadow must darken the ground enough to be seen but stay faint: between 3 and 39 steps
    // of red.
    EXPECT_GT(shade, 2);
    EXPECT_LT(shade, 40);
    EXPECT_TRUE(near(at(240, strip.top() - 10), Palette::washi().ground, 0)); // nothing drawn above
}

TEST_F(ToastStripTest, NoticesSlideInAndOutUnlessMotionIsReduced)
{
    // Undoes the fixture's reduced motion before the window and its strip are built.
    hints.setValues({.reduceMotion = false});
    Window w(toasts);
    toasts.show(QStringLiteral("Removed"), 1.4, Toasts::Action{QStringLiteral("Undo"), [] {}}, w.number());
    ASSERT_NE(w.strip->actionButton(), nullptr);
    EXPECT_FALSE(w.strip->actionButton()->isVisible()); // the card draws its title while it moves
    // Real time, because the slide does not run on the manual clock. That clock stands still
    // meanwhile, so the notice cannot run out.
    QTest::qWait(300);
    EXPECT_TRUE(w.strip->actionButton()->isVisible());

    toasts.dismiss();
    // The strip gives up its notice at once but stays visible to slide out. Being transparent to
    // the mouse, it lets clicks through to what lies under it.
    EXPECT_FALSE(w.strip->shownId().has_value());
    EXPECT_TRUE(w.strip->isVisible()); // leaving
    EXPECT_TRUE(w.strip->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::qWait(300);
    EXPECT_FALSE(w.strip->isVisible());
}

TEST_F(ToastStripTest, AlongTheBottomOfItsParent)
{
    QWidget settings;
    settings.resize(360, 280);
    auto* strip = new ToastStrip(&settings, toasts);
    strip->placeAtBottom();
    settings.show();
    toasts.show(QStringLiteral("Reset"), 1.4, std::nullopt, WindowNumber::of(&settings));
    ASSERT_TRUE(strip->isVisible());
    // The last row inside a parent 280 high is 279. After the resize below, the strip must follow
    // to 299 without being placed again.
    EXPECT_EQ(strip->geometry().bottom(), 279);
    EXPECT_EQ(strip->width(), 360);
    settings.resize(500, 300);
    EXPECT_EQ(strip->geometry().bottom(), 299);
    EXPECT_EQ(strip->width(), 500);
}
