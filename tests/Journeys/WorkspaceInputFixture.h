#pragma once

// The workspace-input journeys' fixture: the editor in HSB with its plane, a
// ramp with its first band's editor open, a list of eight named swatches, and
// what holds the keyboard.
#include "JourneyFixture.h"

#include "Settings/Preferences.h"
#include "Views/Workspace/Bands/BandDetail.h"
#include "Views/Workspace/Bands/BandEditor.h"
#include "Views/Workspace/Frame/MainView.h"
#include "Views/Workspace/Palette/PaletteRow.h"

#include <QApplication>

#include <algorithm>
#include <string>
#include <vector>

class WorkspaceInput : public Journey {
protected:
    void SetUp() override
    {
        Journey::SetUp();
        auto& p = Preferences::shared();
        savedSpace = p.editorSpace();
        savedPicker = p.editorPicker();
        p.setEditorSpace(EditorSpace::hsb);
        p.setEditorPicker(EditorPicker::plane);
    }

    void TearDown() override
    {
        auto& p = Preferences::shared();
        p.setEditorSpace(savedSpace);
        p.setEditorPicker(savedPicker);
        Journey::TearDown();
    }

    // A ramp from red to blue with the first band open and its editor showing.
    BandEditor* openRampEditor()
    {
        opened = openWorkspace([](AppState& s) {
            s.setMode(HarmonyMode::ramp);
            s.setFirst(TvColor(1, 0, 0));
            s.setLast(TvColor(0, 0, 1));
        });
        opened.state->setExpandedBands({0});
        opened.state->setEditingBands({0});
        // The row grows to its inspector and editor.
        BandEditor* editor = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                RealInput::pump();
                editor = opened.window->findChild<BandEditor*>();
                return editor && editor->isVisible() && editor->height() > 0;
            },
            5000));
        return editor;
    }

    TvColor first() const { return opened.state->first().value_or(TvColor(0, 0, 0, 0)); }

    // A hand-built palette of eight named swatches shown as a list.
    void openNamedList()
    {
        opened = openWorkspace([](AppState& s) {
            std::vector<TvColor> colours;
            for (int i = 0; i < 8; ++i)
                colours.emplace_back(i / 8.0, 1 - i / 8.0, 0.5);
            s.setCustomPalette(colours);
            s.resetPaletteSwatchIDs();
            s.setMode(HarmonyMode::paletteBuilder);
            s.setPaletteDisplay(AppState::PaletteDisplay::columns);
            for (int i = 0; i < 8; ++i)
                s.renameSwatch(i, QStringLiteral("Swatch %1").arg(i));
        });
    }

    std::vector<PaletteRow*> rows() const
    {
        RealInput::pump();
        std::vector<PaletteRow*> out;
        for (PaletteRow* row : opened.window->findChildren<PaletteRow*>())
            if (row->isVisible())
                out.push_back(row);
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->index() < b->index(); });
        return out;
    }

    PaletteRow* row(qint64 index) const
    {
        for (PaletteRow* r : rows())
            if (r->index() == index)
                return r;
        return nullptr;
    }

    // Clicks the shown row `index` beside its colour block, as a user opens
    // it; false when no such row is shown.
    bool clickRow(qint64 index) const
    {
        PaletteRow* r = row(index);
        if (!r)
            return false;
        RealInput::click(r, {r->colourWidth() + 40, 4});
        return true;
    }

    // Every row and every open inspector names the swatch it stands for now.
    void expectNamesMatch(const char* when) const
    {
        const AppState& s = *opened.state;
        for (PaletteRow* r : rows()) {
            EXPECT_EQ(r->accessibleName(), s.swatchName(r->index()) + QStringLiteral(", ") + r->codeText())
                << when << ": row " << r->index();
            if (auto* detail = qobject_cast<BandDetail*>(r->detail()); detail && detail->isVisible()) {
                EXPECT_EQ(detail->name(), s.swatchName(r->index())) << when << ": inspector of row " << r->index();
            }
        }
    }

    QWidget* focus() const { return QApplication::focusWidget(); }
    // The window's own swatch keys have the keyboard: nothing, the window or its main view holds it.
    bool windowHasKeys() const
    {
        return focus() == nullptr || focus() == opened.window || qobject_cast<MainView*>(focus()) != nullptr;
    }
    static std::string describe(const QWidget* w)
    {
        if (!w)
            return "nothing";
        return (QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + w->accessibleName() +
                QStringLiteral("\" in ") + QString::fromLatin1(w->parentWidget() ? w->parentWidget()->metaObject()->className() : "-"))
            .toStdString();
    }

    Opened opened;
    EditorSpace savedSpace{};
    EditorPicker savedPicker{};
};
