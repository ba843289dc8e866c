#pragma once

#include "Workspace/AppState.h"

#include <QString>
#include <QWidget>

class PaletteField;
class SourceButtons;
class Stepper;
class TextLine;

// The strip of controls under the title row. In the palette builder: the
// palette field, a rule, the format menu, then on the right the source
// buttons (with the picture button) and, while no picture is the source, the
// number of swatches. In the harmony modes: the format menu, a rule, the
// blend-space menu, then the source buttons (without the picture button) and
// the stepper. Swaps form when the mode changes.
class ControlRow : public QWidget {
    Q_OBJECT
public:
    explicit ControlRow(AppState& state, QWidget* parent = nullptr);

    [[nodiscard]] bool isBuilderForm() const;
    // The live parts of the form shown; the others are nullptr.
    [[nodiscard]] PaletteField* paletteField() const;
    [[nodiscard]] SourceButtons* sourceButtons() const;
    [[nodiscard]] TextLine* countLine() const;
    [[nodiscard]] Stepper* stepper() const;

    // The screen-pick button's help: what a pick fills, and the modifiers of the hot key.
    [[nodiscard]] static QString dropperHelp(const AppState& state);
    [[nodiscard]] static QString footerHelp(AppState::FooterPick pick);

private:
    void refresh();
    QWidget* buildBuilderForm();
    QWidget* buildHarmonyForm();
    // The form of the mode not shown is made when it is first wanted.
    void ensureHarmonyForm();

    AppState& m_state;
    QWidget* m_builder = nullptr;
    QWidget* m_harmony = nullptr;
    PaletteField* m_paletteField = nullptr;
    SourceButtons* m_builderSources = nullptr;
    SourceButtons* m_harmonySources = nullptr;
    TextLine* m_count = nullptr;
    Stepper* m_stepper = nullptr;
};
