/*
 * Builds the working-space settings as one column with an RGB menu, a CMYK menu and a Lab
 * illuminant menu. The pane holds no chosen value of its own: a menu's getter reads it from
 * Preferences, and its setter passes the pick to the AppState that m_state returns at that moment.
 * Change signals from Preferences then redraw the pane, so a value changed elsewhere reaches these
 * menus by the same path as a pick made here.
 */
#include "Views/Settings/SettingsPanes.h"

#include "Model/ColorProfiles.h"
#include "Model/LabIlluminant.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/PrefControls.h"
#include "Views/Kit/Controls/PrefKit.h"
#include "Workspace/AppState.h"

#include <QVBoxLayout>

ColourPane::ColourPane(SettingsPanes::StateSource state, QWidget* parent) : QWidget(parent), m_state(std::move(state))
{
    // The source was moved into m_state, so code in this body must call m_state and not the
    // emptied parameter.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PrefSection(tr("WORKING SPACES"), std::nullopt, false, this));

    // A pair is the stored value followed by its label. For RGB and CMYK both halves are the
    // profile's name, so the words in the menu are exactly what the setter receives.
    std::vector<std::pair<QString, QString>> rgb;
    for (const auto& choice : ColorProfiles::rgbSpaces())
        rgb.emplace_back(choice.name, choice.name);
    column->addWidget(new PrefRow(tr("RGB"),
                                  PrefMenu::make<QString>(rgb, [] { return Preferences::shared().rgbProfile(); },
                                                          [this](const QString& v) { m_state().setRgbProfile(v); }),
                                  QString(), this));
    column->addWidget(new PrefRule(this));

    // Gathered once while the pane is being built; nothing in this pane fills the list again.
    std::vector<std::pair<QString, QString>> cmyk;
    for (const auto& profile : ColorProfiles::shared().cmykProfiles())
        cmyk.emplace_back(profile.name, profile.name);
    column->addWidget(new PrefRow(tr("CMYK"),
                                  PrefMenu::make<QString>(cmyk, [] { return Preferences::shared().cmykProfile(); },
                                                          [this](const QString& v) { m_state().setCmykProfile(v); }),
                                  QString(), this));
    column->addWidget(new PrefRule(this));

    column->addWidget(new PrefRow(
        tr("LAB"),
        PrefMenu::make<LabIlluminant>({{LabIlluminant::d50, QStringLiteral("CIELAB D50")},
                                       {LabIlluminant::d65, QStringLiteral("CIELAB D65")}},
                                      [] { return Preferences::shared().labIlluminant(); },
                                      [this](LabIlluminant v) { m_state().setLabIlluminant(v); }),
        QString(), this));
    column->addSpacing(16);
    column->addWidget(new PrefNote(
        tr("Match these to the document you are pasting into. D50 is what Photoshop and CSS lab() use."), this));

    auto& p = Preferences::shared();
    // One list can hold the three signals because their pointer types match; a signal with other
    // parameters needs its own connect call. Passing this as the context ends the connections with
    // the pane, so the lambda cannot run on a destroyed one.
    for (auto signal : {&Preferences::rgbProfileChanged, &Preferences::cmykProfileChanged,
                        &Preferences::labIlluminantChanged})
        connect(&p, signal, this, [this] { SettingsPanes::redraw(this); });
}
