#pragma once

// The workspace world of tests/Workspace plus what the window's views need: the
// typefaces, a desktop that asks for no motion (fades land at once), the
// window's parts and the shell's seams put back after each test, and the
// shared settings a test changes put back as they were.
#include "Workspace/WorkspaceFixture.h"

#include "Platform/DesktopHints.h"
#include "Settings/Preferences.h"
#include "Services/Typeface.h"
#include "Views/Shell/ShellSeams.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Workspace/WorkspaceDialogs.h"

#include <QCoreApplication>
#include <QWidget>

class WindowFixture : public WorkspaceFixture {
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        // Displays are kept in the settings; the views follow the workspace.
        const WorkspaceServices captured = WorkspaceServices::shared();
        WorkspaceServices::resetToDefaults();
        const auto paletteView = WorkspaceServices::shared().paletteView;
        const auto setPaletteView = WorkspaceServices::shared().setPaletteView;
        WorkspaceServices::shared() = captured;
        WorkspaceServices::shared().paletteView = paletteView;
        WorkspaceServices::shared().setPaletteView = setPaletteView;
        Typeface::registerFonts();
        hints.setValues({.reduceMotion = true});
        DesktopHints::setShared(&hints);
        WindowParts::resetToDefaults();
        ShellSeams::resetToDefaults();
        auto& p = Preferences::shared();
        saved = {p.hotKeyCombo(), p.availablePalettes(), p.paletteLocations(), p.includeSystemPalettes(),
                 p.hangSide(),    p.showsWatermark(),    p.lastExport(),       p.paletteViews()};
    }

    void TearDown() override
    {
        auto& p = Preferences::shared();
        p.setHotKeyCombo(saved.hotKey);
        p.setAvailablePalettes(saved.palettes);
        p.setPaletteLocations(saved.locations);
        p.setIncludeSystemPalettes(saved.systemPalettes);
        p.setHangSide(saved.hangSide);
        p.setShowsWatermark(saved.watermark);
        p.setLastExport(saved.lastExport);
        p.setPaletteViews(saved.views);
        p.openLibraryWindow = nullptr;
        WindowParts::resetToDefaults();
        ShellSeams::resetToDefaults();
        WorkspaceDialogs::resetToDefaults();
        DesktopHints::setShared(nullptr);
        WorkspaceFixture::TearDown();
    }

    // Lets layouts and deferred deletions run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // A palette-builder workspace with `n` distinct swatches.
    AppState& builder(int n)
    {
        AppState& state = make();
        if (n > 0)
            state.setCustomPalette(distinctColours(n));
        return state;
    }

    FixedDesktopHints hints;

private:
    struct Saved {
        HotKeyCombo hotKey;
        QList<PaletteStore::Entry> palettes;
        QList<PaletteLocation> locations;
        bool systemPalettes;
        QString hangSide;
        bool watermark;
        QString lastExport;
        QMap<QString, QString> views;
    } saved{};
};
