#pragma once

// A Bench over real workspace models, as in tests/Bench, plus what the
// Bench window's views need: the typefaces, a desktop without motion, the
// window's parts and the shared settings they change put back after each test.
#include "Bench/BenchFixture.h"

#include "Contrast/ContrastBoard.h"
#include "Platform/DesktopHints.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Seams/ColourParts.h"
#include "Views/Kit/Seams/TearOff.h"

#include <QCoreApplication>

class BenchViewFixture : public BenchFixture {
protected:
    FixedDesktopHints hints;
    EditorSpace savedSpace = EditorSpace::hsb;
    TypeSize savedTypeSize = TypeSize::regular;

    void SetUp() override
    {
        BenchFixture::SetUp();
        Typeface::registerFonts();
        hints.setValues({.reduceMotion = true});
        DesktopHints::setShared(&hints);
        ColourParts::resetToDefaults();
        TearOff::open() = nullptr;
        auto& p = Preferences::shared();
        savedSpace = p.editorSpace();
        savedTypeSize = p.typeSize();
        // The metrics below are the regular type size's, whatever ran before.
        p.setTypeSize(TypeSize::regular);
        ContrastBoard::shared().clear();
        // The open palettes, as the contrast board's loose and name checks see them.
        ContrastBoard::WorkspaceSource source;
        source.registered = [this] {
            QList<ContrastBoard::OpenPalette> out;
            for (const auto& state : registered) {
                ContrastBoard::OpenPalette p;
                p.workspace = state->id();
                p.colours = QList<TvColor>(state->customPalette().begin(), state->customPalette().end());
                p.swatchIDs = QList<QUuid>(state->paletteSwatchIDs().begin(), state->paletteSwatchIDs().end());
                p.names = state->paletteNames();
                out.append(p);
            }
            return out;
        };
        source.current = [source]() -> std::optional<ContrastBoard::OpenPalette> {
            const auto all = source.registered();
            return all.isEmpty() ? std::nullopt : std::optional(all.front());
        };
        ContrastBoard::setWorkspaceSource(source);
    }

    void TearDown() override
    {
        auto& p = Preferences::shared();
        p.setEditorSpace(savedSpace);
        p.setTypeSize(savedTypeSize);
        p.openContrastWindow = nullptr;
        ContrastBoard::shared().clear();
        ContrastBoard::setWorkspaceSource({});
        ColourParts::resetToDefaults();
        TearOff::open() = nullptr;
        DesktopHints::setShared(nullptr);
        BenchFixture::TearDown();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};
