/*
 * Puts one inspector at a time on a workspace under a hand-driven clock, and returns the shared
 * settings afterwards. SetUp saves preferences and unhooks the two window openers; a test then
 * builds a workspace with palette() or generated(), hands it to inspect() and moves time through
 * the scheduler. TearDown drops the inspector first, while the clock and the seams it was built
 * with are still in place.
 */
#pragma once

// What the inspector's tests share: a fixture with a manual clock and a
// workspace whose row it inspects.

#include "Views/Workspace/Bands/BandDetail.h"

#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Model/ColorFormat.h"
#include "Model/ColorProfiles.h"
#include "Platform/ManualScheduler.h"
#include "Views/Kit/Seams/TearOff.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Views/Menus/AddToPaletteMenu.h"
#include "Views/Workspace/Palette/RowParts.h"
#include "Views/Kit/Swatches/BenchPeg.h"
#include "Views/Kit/Swatches/ContrastPeg.h"
#include "Views/Kit/Controls/SystemColorPanel.h"
#include "Views/Kit/Text/SelectableText.h"
#include "Views/Workspace/Bands/BandEditor.h"
#include "Views/Workspace/Bands/DetailStop.h"
#include "Workspace/WorkspaceLinks.h"
#include "Views/Workspace/WindowFixture.h"
#include "Views/Kit/TextFit.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPointer>
#include <QStyleHints>
#include <QTest>

#include <limits>
#include <memory>

// Not file-local: its tests lie in files that may compile apart, and each
// suite has the one fixture class.
using Stop = BandDetail::EditorStop;

class BandDetailTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        Scheduler::setShared(&scheduler);
        auto& p = Preferences::shared();
        // Type size and Lab white point are not among the saved values, so a test that changes
        // either puts it back itself.
        savedSpace = p.editorSpace();
        savedFormat = p.format();
        savedCMYK = p.cmykProfile();
        savedRGB = p.rgbProfile();
        // Each test starts from the same space, whatever the stored preference was.
        p.setEditorSpace(EditorSpace::hsb);
        // Sending to Contrast or the Bench opens no window here.
        savedOpenContrast = std::exchange(p.openContrastWindow, nullptr);
        savedOpenBench = std::exchange(p.openBenchWindow, nullptr);
    }
    void TearDown() override
    {
        // A detail that goes can still write to its workspace (a rename under way is stored), so
        // it goes before the base fixture is torn down.
        detail.reset();
        auto& p = Preferences::shared();
        p.setEditorSpace(savedSpace);
        p.setFormat(savedFormat);
        p.setCmykProfile(savedCMYK);
        p.setRgbProfile(savedRGB);
        p.openContrastWindow = savedOpenContrast;
        p.openBenchWindow = savedOpenBench;
        // Tests hang lambdas here that capture their own locals by reference; these must not
        // outlast the test.
        BandDetailSeams::shared() = BandDetailSeams();
        // The shared pointer aims at a member of this fixture, so it is cleared before the fixture
        // is destroyed.
        Scheduler::setShared(nullptr);
        WindowFixture::TearDown();
    }

    // The index must hold a value, as it is read to pick the colour. Each call destroys the
    // inspector of the call before, so references to that one dangle.
    BandDetail& inspect(AppState& s, std::optional<qint64> index)
    {
        const TvColor colour = s.mode() == HarmonyMode::paletteBuilder ? s.customPalette()[size_t(*index)]
                                                                       : s.currentBands()->swatches[size_t(*index)];
        detail = std::make_unique<BandDetail>(s, colour, QStringLiteral("Name"), index);
        detail->resize(560, 300);
        detail->show();
        return *detail;
    }
    // A palette-builder workspace of `n` swatches with their identities.
    AppState& palette(int n)
    {
        AppState& s = builder(n);
        s.resetPaletteSwatchIDs();
        return s;
    }
    AppState& generated()
    {
        AppState& s = make();
        s.setMode(HarmonyMode::ramp);
        s.setFirst(TvColor(1, 0, 0));
        return s;
    }
    // Counts notices, not clipboard contents, and adds up over the whole test.
    int copies() const
    {
        int n = 0;
        for (const auto& notice : notices)
            n += notice.message.startsWith(QStringLiteral("Copied "));
        return n;
    }
    // Sends the key straight to the widget, so it needs no focus. No release follows; `repeat`
    // marks the press as one from a held key.
    void press(QWidget* w, int key, bool repeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, key, {}, QString(), repeat);
        QApplication::sendEvent(w, &event);
    }

    ManualScheduler scheduler;
    // Declared after the clock, so it is destroyed before it.
    std::unique_ptr<BandDetail> detail;
    EditorSpace savedSpace{};
    ColorFormat savedFormat{};
    QString savedCMYK, savedRGB;
    decltype(Preferences::openContrastWindow) savedOpenContrast;
    decltype(Preferences::openBenchWindow) savedOpenBench;
};
