#include "App/AppAppearance.h"

#include "Platform/DesktopHints.h"
#include "Services/Palette.h"
#include "Settings/Preferences.h"
#include "Views/Shell/WindowConfigurator.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A view that reads the theme as it paints, counting its paints.
class Counting final : public QWidget {
public:
    int paints = 0;

    // Shown and drawn, its count cleared: whether it came on screen.
    bool shownStill()
    {
        resize(120, 80);
        show();
        if (!QTest::qWaitForWindowExposed(this))
            return false;
        QTest::qWait(50);
        paints = 0;
        return true;
    }

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A view that counts the palette changes it hears of.
class PaletteChanges final : public QWidget {
public:
    int changes = 0;

protected:
    void changeEvent(QEvent* event) override
    {
        changes += event->type() == QEvent::PaletteChange;
        QWidget::changeEvent(event);
    }
};

// Puts back the palettes, the appearance and the desktop's hints a test changed,
// however it ends.
struct Kept {
    QPalette whole = QApplication::palette();
    QPalette menus = QApplication::palette("QMenu");
    QPalette bars = QApplication::palette("QMenuBar");
    Appearance appearance = Preferences::shared().appearance();

    ~Kept()
    {
        DesktopHints::setShared(nullptr);
        Preferences::shared().setAppearance(appearance);
        QApplication::setPalette(whole);
        QApplication::setPalette(menus, "QMenu");
        QApplication::setPalette(bars, "QMenuBar");
    }
};

TEST(AppAppearance, TheThemeInPlaceRedrawsNothingAndANewOneRedrawsEveryView)
{
    const Kept kept;
    Preferences::shared().setAppearance(Appearance::light);
    AppAppearance::apply();

    Counting view;
    ASSERT_TRUE(view.shownStill());

    // Asked again with nothing changed, as the start asks the desktop twice.
    for (int i = 0; i < 3; ++i)
        AppAppearance::apply();
    QTest::qWait(50);
    EXPECT_EQ(view.paints, 0) << "the theme was in place already";

    Preferences::shared().setAppearance(Appearance::dark);
    AppAppearance::apply();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Palette::sumi().ground);
    EXPECT_EQ(QApplication::palette("QMenu").color(QPalette::Window), Palette::sumi().raised);
    EXPECT_TRUE(QTest::qWaitFor([&view] { return view.paints > 0; })) << "every view is drawn in the new theme";

    // A palette set from elsewhere is not taken for the theme.
    QApplication::setPalette(kept.whole);
    AppAppearance::apply();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Palette::sumi().ground);
}

// A window in the theme shows the application's own colours: a view built
// apart and then put in it (as a window's content is) hears of no palette
// change, and its text, disabled, keeps the theme's dimmer ink.
TEST(AppAppearance, AWindowInTheThemeHandsAViewThatJoinsItNoPaletteChange)
{
    const Kept kept;
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        Preferences::shared().setAppearance(appearance);
        AppAppearance::apply();
        QWidget window;
        WindowConfigurator::apply(&window);
        ASSERT_TRUE(WindowConfigurator::applied(&window)) << int(appearance);
        EXPECT_TRUE(window.palette() == QApplication::palette()) << int(appearance);
        PaletteChanges view;
        view.setParent(&window);
        EXPECT_EQ(view.changes, 0) << int(appearance);
        EXPECT_EQ(view.palette().color(QPalette::WindowText), Palette::current().ink) << int(appearance);
        view.setEnabled(false);
        EXPECT_EQ(view.palette().color(QPalette::WindowText), Palette::current().inkTertiary) << int(appearance);
        view.setParent(nullptr);
    }
}

// More contrast from the desktop leaves the theme as it is, but views draw
// their focus rings by it.
TEST(AppAppearance, ADesktopHintRedrawsEveryViewWithTheThemeUnchanged)
{
    FixedDesktopHints hints;
    const Kept kept; // ends before the hints do
    DesktopHints::setShared(&hints);
    Preferences::shared().setAppearance(Appearance::light);
    QObject owner;
    AppAppearance::install(&owner);
    Counting view;
    ASSERT_TRUE(view.shownStill());

    DesktopHints::Values more;
    more.increaseContrast = true;
    hints.setValues(more);
    EXPECT_TRUE(QTest::qWaitFor([&view] { return view.paints > 0; }));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Palette::washi().ground);
}

} // namespace
