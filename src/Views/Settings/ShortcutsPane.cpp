/*
 * Builds the pane for the global pick shortcut and the list of loupe keys. The constructor lays
 * out one column from top to bottom, then refresh() fills in the parts that depend on the
 * settings. User changes go out through the AppState that m_state returns, while the values shown
 * are read from the shared Preferences. Their change signals lead back to refresh(), so a change
 * made elsewhere shows here too. The loupe rows are fixed text and are not touched by refresh().
 */
#include "Views/Settings/SettingsPanes.h"

#include "Platform/KeyText.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/PrefControls.h"
#include "Views/Kit/Controls/PrefKit.h"
#include "Views/Kit/Text/TextLine.h"
#include "Workspace/AppState.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

QString ShortcutsPane::comboTitle(HotKeyCombo combo)
{
    switch (combo) {
    case HotKeyCombo::optionCommandP: return KeyText::fromGlyphs(u"⌥⌘P");
    case HotKeyCombo::controlOptionCommandP: return KeyText::fromGlyphs(u"⌃⌥⌘P");
    case HotKeyCombo::optionCommandK: return KeyText::fromGlyphs(u"⌥⌘K");
    case HotKeyCombo::controlOptionCommandC: return KeyText::fromGlyphs(u"⌃⌥⌘C");
    }
    return {};
}

ShortcutsPane::ShortcutsPane(SettingsPanes::StateSource state, QWidget* parent)
    : QWidget(parent), m_state(std::move(state))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PrefSection(tr("PICK FROM ANYWHERE"), std::nullopt, false, this));
    // The workspace is looked up inside the setter, at each switch, so the pane does not hold on
    // to one that was current when it was built.
    m_global = new PrefRow(tr("Global shortcut"),
                           new PrefToggle([] { return Preferences::shared().hotKeyEnabled(); },
                                          [this](bool v) { m_state().setHotKeyEnabled(v); }),
                           tr("Samples without bringing Tavelo forward"), this);
    column->addWidget(m_global);
    column->addWidget(new PrefRule(this));

    std::vector<std::pair<HotKeyCombo, QString>> combos;
    for (HotKeyCombo combo : allCases<HotKeyCombo>())
        combos.emplace_back(combo, comboTitle(combo));
    m_menu = PrefMenu::make<HotKeyCombo>(combos, [] { return Preferences::shared().hotKeyCombo(); },
                                         [this](HotKeyCombo v) { m_state().setHotKeyCombo(v); });
    column->addWidget(new PrefRow(tr("Shortcut"), m_menu, QString(), this));

    // The gap is a widget, not layout spacing, so that refresh() can hide it together with the
    // note and the column closes up.
    m_takenSpace = new QWidget(this);
    m_takenSpace->setFixedHeight(14);
    column->addWidget(m_takenSpace);
    // Starts empty; refresh() writes the text, since it names the chosen combination.
    m_takenNote = new PrefNote(QString(), this);
    column->addWidget(m_takenNote);

    column->addSpacing(24);
    column->addWidget(new PrefSection(tr("WHILE THE LOUPE IS OPEN"), std::nullopt, false, this));
    const std::pair<const char16_t*, QString> loupeKeys[] = {
        {u"⌘ click", tr("Also set the first seed")},
        {u"⌥ click", tr("Also set the last seed")},
        {u"⇧ click", tr("Also add it to the palette")},
        {u"Esc", tr("Cancel without picking")},
    };
    // Linux key names are longer than the glyphs: the key column takes the widest.
    int keyWidth = 54;
    // Measured with the same font as the rows below, or the fixed width could cut the text off. A
    // widest key of 70 px gives every row 70; if none passes 54, the column stays at 54.
    for (const auto& [keys, description] : loupeKeys)
        keyWidth = std::max(keyWidth, TextLine(KeyText::fromGlyphs(QStringView(keys)), Typeface::mono(11, QFont::Normal),
                                               [](const Palette& p) { return p.ink; })
                                          .sizeHint()
                                          .width());
    for (const auto& [keys, description] : loupeKeys) {
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 7, 0, 7);
        line->setSpacing(14);
        auto* key = new TextLine(KeyText::fromGlyphs(QStringView(keys)), Typeface::mono(11, QFont::Normal),
                                 [](const Palette& p) { return p.ink; }, row);
        key->setFixedWidth(keyWidth);
        line->addWidget(key, 0, Qt::AlignVCenter);
        line->addWidget(new TextLine(description, Typeface::sans(11.5, QFont::Normal),
                                     [](const Palette& p) { return p.inkSecondary; }, row),
                        0, Qt::AlignVCenter);
        line->addStretch(1);
        column->addWidget(row);
        column->addWidget(new PrefRule(this));
        ++m_loupeRows;
    }
    column->addSpacing(24);
    column->addWidget(new PrefNote(
        KeyText::fromGlyphs(tr("Every other shortcut is fixed and listed under Help › Keyboard Shortcuts (⌘/).")), this));

    auto& p = Preferences::shared();
    // One loop can connect all three because the signals share a type; refresh() rereads
    // everything, so it need not know which one fired.
    for (auto signal : {&Preferences::hotKeyEnabledChanged, &Preferences::hotKeyComboChanged,
                        &Preferences::hotKeyUnavailableChanged})
        connect(&p, signal, this, &ShortcutsPane::refresh);
    // No signal has fired yet, so without this call the note would stay empty and visible, and the
    // menu enabled whatever the setting.
    refresh();
}

void ShortcutsPane::refresh()
{
    const auto& p = Preferences::shared();
    const bool taken = p.hotKeyUnavailable();
    // The tag's presence records the state last shown. Comparing with it means a new tag is made
    // only when the state flips, not at every refresh.
    if (taken != (m_global->tag() != nullptr))
        m_global->setTag(taken ? new PrefTag(tr("TAKEN"), false) : nullptr);
    // Written even while hidden, so the note already names the current combination when it
    // appears.
    m_takenNote->setText(
        tr("%1 is already taken by another application. Choose a different one.").arg(comboTitle(p.hotKeyCombo())));
    m_takenNote->setVisible(taken);
    m_takenSpace->setVisible(taken);
    m_menu->setEnabled(p.hotKeyEnabled());
    // Repaints the toggle and the menu, which read their settings when drawn; the menu's size hint
    // is also renewed, as its title may have changed length.
    SettingsPanes::redraw(this);
}
