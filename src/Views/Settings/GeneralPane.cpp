/*
 * Builds the general settings column and keeps it in step with Preferences. Getters read the
 * current value when called, while setters go to AppState, or directly to Preferences or Updates
 * for the launch choice and the update switch. Preference signals come back through refresh, which
 * shows or hides the backdrop's colour field and redraws the pane. Reset asks for confirmation,
 * restores the preferences and then applies the parts that live outside them. Rows can be looked
 * up by their displayed title through toggle and segments.
 */
#include "Views/Settings/SettingsPanes.h"

#include "Model/Appearance.h"
#include "Model/BlendSpace.h"
#include "Model/HangSide.h"
#include "Model/SwatchBackdrop.h"
#include "Model/TypeSize.h"
#include "Platform/KeyText.h"
#include "Services/Updates.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/PrefButton.h"
#include "Views/Kit/Controls/PrefControls.h"
#include "Views/Kit/Controls/PrefKit.h"
#include "Views/Kit/Text/TextLine.h"
#include "Workspace/AppState.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Finds a row by the title it displays, so the caller must pass the same translated text the row
// was built with. The first match decides. The result is null when no row matches, and also when
// the row's control is of another type than T.
template <typename T> T* controlOf(const QWidget* pane, const QString& title)
{
    for (auto* row : pane->findChildren<PrefRow*>())
        if (row->titleLine()->text() == title)
            return qobject_cast<T*>(row->control());
    return nullptr;
}

// The backdrop row's control: the segments and, for a colour or the strips, the colour field.
bool showsColourField(SwatchBackdrop backdrop)
{
    return backdrop == SwatchBackdrop::custom || backdrop == SwatchBackdrop::strips;
}

} // namespace

// Returns a reference to the stored function, so assigning to it replaces the question that reset
// asks. The default one is created on the first call and lives until the program ends.
std::function<bool(QWidget*)>& GeneralPane::askReset()
{
    static std::function<bool(QWidget*)> ask = [](QWidget* parent) {
        QMessageBox box(parent);
        box.setIcon(QMessageBox::Warning);
        box.setTextFormat(Qt::PlainText);
        box.setText(tr("Reset settings?"));
        box.setInformativeText(tr("The code formats and favourites, the working spaces, the global shortcut, "
                                  "“Keep above other apps”, “Collapse to strip when inactive” and “Brush mark "
                                  "behind the palette” go back to their defaults. The look, the backdrop, what "
                                  "a launch opens, the hang direction and the watched folders stay."));
        QPushButton* reset = box.addButton(tr("Reset"), QMessageBox::DestructiveRole);
        box.addButton(tr("Cancel"), QMessageBox::RejectRole);
        box.exec();
        // Comparing against the Reset button means that Cancel, Escape or closing the box all
        // count as a refusal.
        return box.clickedButton() == reset;
    };
    return ask;
}

// Names just the host of the feed address, leaving out scheme, path and query. The configured
// check comes first, so the address is not read when there is none to show.
QString GeneralPane::updateNote()
{
    const Updates& updates = Updates::shared();
    if (!updates.isConfigured())
        return tr("This build has no update address, so it never looks for updates");
    return tr("Asks %1 for the latest version and nothing else").arg(QUrl(updates.feedUrl()).host());
}

GeneralPane::GeneralPane(SettingsPanes::StateSource state, QWidget* parent) : QWidget(parent), m_state(std::move(state))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto& p = Preferences::shared();
    // This helper and toggleRow below capture locals by reference, so they may be called during
    // construction but must not be stored in a connection or a control.
    const auto rule = [&] { column->addWidget(new PrefRule(this)); };

    column->addWidget(new PrefSection(tr("APPEARANCE"), std::nullopt, false, this));

    column->addWidget(new PrefRow(
        tr("Theme"),
        PrefSegmented::make<Appearance>({{Appearance::dark, QStringLiteral("Sumi")},
                                         {Appearance::light, QStringLiteral("Washi")},
                                         {Appearance::system, QStringLiteral("System")}},
                                        [] { return Preferences::shared().appearance(); },
                                        [this](Appearance v) { m_state().setAppearance(v); }),
        QString(), this));
    rule();
    column->addWidget(new PrefRow(
        tr("Type size"),
        PrefSegmented::make<TypeSize>({{TypeSize::regular, QStringLiteral("Default")},
                                       {TypeSize::larger, QStringLiteral("Larger")},
                                       {TypeSize::largest, QStringLiteral("Largest")}},
                                      [] { return Preferences::shared().typeSize(); },
                                      [this](TypeSize v) { m_state().setTypeSize(v); }),
        tr("Affects every label in the app"), this));
    rule();

    // Taking the segments from allCases means a new backdrop case appears here without an edit; it
    // does need a title, and showsColourField must decide whether it takes a colour.
    std::vector<std::pair<SwatchBackdrop, QString>> backdrops;
    for (SwatchBackdrop backdrop : allCases<SwatchBackdrop>())
        backdrops.emplace_back(backdrop, title(backdrop));
    // A row takes a single control, so the segments and the colour field share this box. That is
    // why segments() has to look inside a row's control as well as at it.
    auto* backdropBox = new QWidget(this);
    auto* backdropColumn = new QVBoxLayout(backdropBox);
    backdropColumn->setContentsMargins(0, 0, 0, 0);
    backdropColumn->setSpacing(10);
    backdropColumn->addWidget(PrefSegmented::make<SwatchBackdrop>(
                                  backdrops, [] { return Preferences::shared().swatchBackdrop(); },
                                  [this](SwatchBackdrop v) { m_state().setSwatchBackdrop(v); }, backdropBox),
                              0, Qt::AlignLeft);
    m_backdrop = new BackdropColourField([] { return Preferences::shared().backdropColour(); },
                                         [this](const TvColor& c) { m_state().setBackdropColour(c); }, backdropBox);
    // Sets the starting visibility; later changes of backdrop are handled by refresh.
    m_backdrop->setVisible(showsColourField(p.swatchBackdrop()));
    backdropColumn->addWidget(m_backdrop, 0, Qt::AlignLeft);
    column->addWidget(new PrefRow(tr("Behind a transparent colour"), backdropBox,
                                  PrefRow::Options{tr("Everywhere a swatch is drawn. The checkerboard says it is "
                                                      "transparent; a ground says how it will look there"),
                                                   false, true},
                                  this));
    rule();

    // The getter and setter are moved into the toggle, which outlives this constructor. They may
    // therefore capture this, but not locals by reference.
    const auto toggleRow = [&](const QString& title, const QString& note, std::function<bool()> get,
                               std::function<void(bool)> set) {
        column->addWidget(new PrefRow(title, new PrefToggle(std::move(get), std::move(set)), note, this));
    };
    toggleRow(tr("Brush mark behind the palette"), tr("An empty window keeps the mark with its quotation either way"),
              [] { return Preferences::shared().showsWatermark(); },
              [this](bool v) { m_state().setShowsWatermark(v); });
    rule();
    toggleRow(tr("Keep above other apps"),
              tr("So you can use the palette over any other window, or sample from underneath"),
              [] { return Preferences::shared().alwaysOnTop(); }, [this](bool v) { m_state().setAlwaysOnTop(v); });
    rule();
    toggleRow(tr("Collapse to strip when inactive"), tr("Unfurls when you come back to Tavelo"),
              [] { return Preferences::shared().collapseWhenInactive(); },
              [this](bool v) { m_state().setCollapseWhenInactive(v); });
    rule();

    // The setter here writes to Preferences directly and does not go through AppState, which is
    // why it captures nothing.
    column->addWidget(new PrefRow(
        tr("Opens to"),
        PrefSegmented::make<QString>(
            {{QStringLiteral("resume"), QStringLiteral("Where I left off")},
             {QStringLiteral("clean"), QStringLiteral("A clean window")}},
            // Any text but "clean" reads as resuming; it stays stored until a segment is picked.
            [] { return Preferences::shared().opensWith() == u"clean" ? QStringLiteral("clean") : QStringLiteral("resume"); },
            [](const QString& v) { Preferences::shared().setOpensWith(v); }),
        PrefRow::Options{QString(), false, true}, this));
    auto* opensNote = new PrefNote(tr("Settings, watched folders and recents are kept either way"), this);
    column->addSpacing(8);
    column->addWidget(opensNote);
    column->addSpacing(14);
    rule();

    // Without an update address the switch cannot do anything: off and disabled.
    const bool configured = Updates::shared().isConfigured();
    // The flag is captured by value because the getter is called after the constructor has
    // returned. When it is false the stored choice is not consulted, so the switch reads as off
    // even if daily checks were once turned on.
    auto* updates = new PrefToggle([configured] { return configured && Updates::shared().automaticallyChecksForUpdates(); },
                                   [](bool v) { Updates::shared().setAutomaticallyChecksForUpdates(v); });
    updates->setEnabled(configured);
    column->addWidget(new PrefRow(tr("Check for updates daily"), updates, updateNote(), this));
    rule();

    // This row reads its value from AppState, unlike the other segmented rows, yet it is still
    // redrawn by the hangSideChanged signal of Preferences.
    column->addWidget(new PrefRow(
        tr("Hang direction"),
        PrefSegmented::make<HangSide>({{HangSide::left, QStringLiteral("Left")}, {HangSide::right, QStringLiteral("Right")}},
                                      [this] { return m_state().hangSide(); },
                                      [this](HangSide v) { m_state().setHangSide(v); }),
        KeyText::fromGlyphs(tr("Hold ⌘ on the Hang button to use the other edge without changing this")), this));
    column->addSpacing(20);
    rule();
    column->addSpacing(16);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    footer->addStretch(1);
    m_reset = new PrefButton(tr("Reset Settings"), this);
    connect(m_reset, &QAbstractButton::clicked, this, &GeneralPane::reset);
    footer->addWidget(m_reset);
    column->addLayout(footer);

    // These signals share one type, which lets a single loop connect them. A new preference shown
    // in this pane must be added here, or a change made elsewhere will not trigger refresh.
    for (auto signal : {&Preferences::appearanceChanged, &Preferences::typeSizeChanged,
                        &Preferences::swatchBackdropChanged, &Preferences::showsWatermarkChanged,
                        &Preferences::alwaysOnTopChanged, &Preferences::collapseWhenInactiveChanged,
                        &Preferences::opensWithChanged, &Preferences::hangSideChanged})
        connect(&p, signal, this, &GeneralPane::refresh);
    // The colour goes straight to the field and not through refresh, since a new colour changes
    // neither the field's visibility nor another row.
    connect(&p, &Preferences::backdropColourChanged, m_backdrop, &BackdropColourField::colourMayHaveChanged);
}

// Null when the title is unknown or when that row holds something other than a toggle.
PrefToggle* GeneralPane::toggle(const QString& title) const
{
    return controlOf<PrefToggle>(this, title);
}

// Tries the row's own control first, then the first segmented control inside it. "Theme" is found
// by the direct lookup. "Behind a transparent colour" has a plain box as its control, so the
// direct lookup gives null and the loop finds the segments within that box.
PrefSegmented* GeneralPane::segments(const QString& title) const
{
    if (auto* direct = controlOf<PrefSegmented>(this, title))
        return direct;
    for (auto* row : findChildren<PrefRow*>())
        if (row->titleLine()->text() == title)
            return row->control()->findChild<PrefSegmented*>();
    return nullptr;
}

void GeneralPane::refresh()
{
    const bool field = showsColourField(Preferences::shared().swatchBackdrop());
    // isHidden reports the field's own flag, whereas isVisible would also be false while the whole
    // pane is off screen. The two values are opposites when all is in order: field true with
    // hidden true means it must be shown, false with false means it must be hidden, and the mixed
    // pairs need no call.
    if (field == m_backdrop->isHidden())
        m_backdrop->setVisible(field);
    SettingsPanes::redraw(this);
}

// Runs from the button's click. The question gets the top-level window as its parent, and a
// refusal returns before anything has been touched.
void GeneralPane::reset()
{
    // Many settings go back at once: the user confirms first.
    if (!askReset()(window()))
        return;
    // The preferences must go back first, so that the hot key and window level calls that follow
    // run with the defaults already in place.
    Preferences::shared().resetToDefaults();
    AppState::applyHotKey();
    AppState::applyWindowLevel();
    // The collapsed flag and the blend space are set on the running state by explicit value:
    // expanded, and sRGB.
    AppState& state = m_state();
    state.setIsCollapsed(false);
    state.setBlendSpace(BlendSpace::sRGB);
}
