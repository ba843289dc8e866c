// A type size chosen in Settings reaches every open window at once: each
// window then shows what the same window opened fresh at that size shows.
#include "JourneyFixture.h"
#include "EveryWindow.h"

#include "Model/Appearance.h"
#include "Model/TypeSize.h"
#include "Views/Contrast/ContrastGrades.h"
#include "Views/Settings/SettingsView.h"

#include <iostream>

namespace {

using EveryWindow::Kind;
using EveryWindow::Look;

QString join(const QStringList& lines)
{
    return lines.join(QStringLiteral("\n    "));
}

} // namespace

class TypeSizeJourney : public Journey {
protected:
    void TearDown() override
    {
        windows = {};
        Preferences::shared().setTypeSize(TypeSize::regular);
        Journey::TearDown();
    }

    // What every window shows, each view of Contrast and each pane of Settings
    // in turn, the window size with it; Contrast and Settings end as they began.
    QMap<QString, Look> looks()
    {
        QMap<QString, Look> out;
        for (Kind kind : EveryWindow::allKinds()) {
            QWidget* window = windows.window(kind);
            if (!window)
                continue;
            const QString name = QString::fromLatin1(EveryWindow::nameOf(kind));
            if (kind == Kind::contrast) {
                const std::pair<ContrastBoard::Mode, const char*> modes[] = {
                    {ContrastBoard::Mode::matrix, "matrix"},
                    {ContrastBoard::Mode::ladder, "ladder"},
                    {ContrastBoard::Mode::pair, "pair"}};
                for (const auto& [mode, label] : modes) {
                    EveryWindow::showContrast(mode);
                    if (mode == ContrastBoard::Mode::pair) {
                        auto* grades = window->findChild<ContrastGrades*>();
                        EXPECT_TRUE(grades && grades->isVisible()) << "the pair view shows its reading";
                    }
                    out.insert(name + u'/' + QLatin1String(label), EveryWindow::lookOf(window));
                }
            } else if (kind == Kind::settings) {
                for (const auto& [tab, label] : EnumCases<SettingsTab>::cases) {
                    EveryWindow::showSettings(tab);
                    // The pane is measured once laid out; the window then takes its height.
                    auto* view = window->findChild<SettingsView*>();
                    if (view)
                        (void)QTest::qWaitFor([view, tab = tab] { return view->heights().contains(tab); }, 2000);
                    // The window eases to the pane's height: measured once there.
                    waitUntilStill(window);
                    out.insert(name + u'/' + QString::fromLatin1(label.data(), qsizetype(label.size())),
                               EveryWindow::lookOf(window));
                }
                EveryWindow::showSettings(SettingsTab::general);
            } else {
                out.insert(name, EveryWindow::lookOf(window));
            }
        }
        return out;
    }

    // Waits until `window` keeps its size for a while (an eased resize has ended).
    void waitUntilStill(QWidget* window)
    {
        QSize last;
        for (int i = 0; i < 40 && window->size() != last; ++i) {
            last = window->size();
            QTest::qWait(100);
            settle(4);
        }
    }

    void setTypeSize(TypeSize size)
    {
        Preferences::shared().setTypeSize(size);
        QTest::qWait(50);
        settle(10);
        waitUntilAllStill();
    }

    // Windows that ease to a new size are measured once there.
    void waitUntilAllStill()
    {
        for (const QPointer<QWidget>& window : std::as_const(windows.byKind))
            if (window)
                waitUntilStill(window);
    }

    // The windows opened again from nothing, in a new launch at `size`. The
    // Bench keeps a width its user gave it through a type-size change, so a
    // fresh one is given `benchWidth` first where there is one.
    QMap<QString, Look> freshLooksAt(TypeSize size, int benchWidth = 0)
    {
        windows = {};
        stop();
        Preferences::shared().setTypeSize(size);
        forgetLastSession();
        start();
        windows = EveryWindow::open(*app);
        if (QWidget* bench = windows.window(Kind::bench); bench && benchWidth > 0) {
            bench->resize(benchWidth, bench->height());
            settle(10);
        }
        settle(10);
        waitUntilAllStill();
        return looks();
    }

    static void expectSame(const QMap<QString, Look>& live, const QMap<QString, Look>& fresh, const char* when)
    {
        EXPECT_EQ(live.keys(), fresh.keys()) << when;
        for (auto it = fresh.begin(); it != fresh.end(); ++it) {
            const Look now = live.value(it.key());
            EXPECT_EQ(now.size, it->size) << when << ": " << it.key().toStdString() << " window size";
            EXPECT_EQ(now.items, it->items)
                << when << ": " << it.key().toStdString() << "\n  shown live, not fresh:\n    "
                << join(EveryWindow::missingFrom(now, *it)).toStdString()
                << "\n  shown fresh, not live:\n    " << join(EveryWindow::missingFrom(*it, now)).toStdString();
        }
    }

    EveryWindow::Windows windows;
};

TEST_F(TypeSizeJourney, EveryOpenWindowTakesANewTypeSizeAsIfOpenedAtIt)
{
    for (Appearance theme : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(theme == Appearance::dark ? "dark" : "light");
        Preferences::shared().setAppearance(theme);
        const QMap<QString, Look> freshDefault = freshLooksAt(TypeSize::regular);
        ASSERT_EQ(windows.byKind.size(), qsizetype(EveryWindow::allKinds().size()))
            << "a window of some kind did not open";

        setTypeSize(TypeSize::largest);
        const QMap<QString, Look> liveLargest = looks();
        setTypeSize(TypeSize::regular);
        const QMap<QString, Look> liveDefault = looks();
        expectSame(liveDefault, freshDefault, "back at Default");

        // The Bench keeps the width it had; a fresh one at Largest would open wider.
        const int benchWidth = liveLargest.value(QStringLiteral("Bench")).size.width();
        EXPECT_EQ(benchWidth, freshDefault.value(QStringLiteral("Bench")).size.width());
        const QMap<QString, Look> freshLargest = freshLooksAt(TypeSize::largest, benchWidth);
        expectSame(liveLargest, freshLargest, "at Largest");
        if (HasFailure())
            break;
    }
}

