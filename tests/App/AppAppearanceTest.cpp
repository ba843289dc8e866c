#include "App/AppAppearance.h"

#include "Platform/DesktopHints.h"
#include "Services/Palette.h"
#include "Settings/Preferences.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A view that reads the theme as it paints, counting its paints.
class Counting final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(AppAppearance, TheThemeInPlaceRedrawsNothingAndANewOneRedrawsEveryView)
{
    const QPalette before = QApplication::palette();
    const QPalette menusBefore = QApplication::palette("QMenu");
    const QPalette barsBefore = QApplication::palette("QMenuBar");
    const Appearance kept = Preferences::shared().appearance();
    Preferences::shared().setAppearance(Appearance::light);
    AppAppearance::apply();

    Counting view;
    view.resize(120, 80);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(50);
    view.paints = 0;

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
    QApplication::setPalette(before);
    AppAppearance::apply();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Palette::sumi().ground);

    Preferences::shared().setAppearance(kept);
    QApplication::setPalette(before);
    QApplication::setPalette(menusBefore, "QMenu");
    QApplication::setPalette(barsBefore, "QMenuBar");
}

// More contrast from the desktop leaves the theme as it is, but views draw
// their focus rings by it.
TEST(AppAppearance, ADesktopHintRedrawsEveryViewWithTheThemeUnchanged)
{
    FixedDesktopHints hints;
    DesktopHints::setShared(&hints);
    const QPalette before = QApplication::palette();
    const QPalette menusBefore = QApplication::palette("QMenu");
    const QPalette barsBefore = QApplication::palette("QMenuBar");
    const Appearance kept = Preferences::shared().appearance();
    Preferences::shared().setAppearance(Appearance::light);
    {
        QObject owner;
        AppAppearance::install(&owner);
        Counting view;
        view.resize(120, 80);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QTest::qWait(50);
        view.paints = 0;

        DesktopHints::Values more;
        more.increaseContrast = true;
        hints.setValues(more);
        EXPECT_TRUE(QTest::qWaitFor([&view] { return view.paints > 0; }));
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), Palette::washi().ground);
    }
    DesktopHints::setShared(nullptr);
    Preferences::shared().setAppearance(kept);
    QApplication::setPalette(before);
    QApplication::setPalette(menusBefore, "QMenu");
    QApplication::setPalette(barsBefore, "QMenuBar");
}

} // namespace
