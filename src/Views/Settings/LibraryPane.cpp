/*
 * Lists the watched folders and the switches that go with them. Adding a folder goes to AppState,
 * and the list is rebuilt when Preferences announces that its locations changed, so the buttons
 * here never edit rows themselves. The rebuild in showLocations reuses a LocationRow whose id is
 * still present, creates rows for new ids and retires the rest. A change in the available palettes
 * leaves the list alone and is passed on to the rows, which decide whether to probe again.
 */
#include "Views/Settings/SettingsPanes.h"

#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/PrefButton.h"
#include "Views/Kit/Controls/PrefControls.h"
#include "Views/Kit/Controls/PrefKit.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Settings/LocationRow.h"
#include "Workspace/AppState.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

LibraryPane::LibraryPane(SettingsPanes::StateSource state, QWidget* parent) : QWidget(parent), m_state(std::move(state))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The zero is a placeholder; showLocations writes the real count before the constructor ends.
    m_section = new PrefSection(tr("WATCHED LOCATIONS"), QStringLiteral("0"), true, this);
    column->addWidget(m_section);
    m_emptyNote =
        new PrefNote(tr("No folders yet. Add one and its palettes appear in the Library and the Palette menu."), this);
    column->addWidget(m_emptyNote);
    // The gap below the empty note is a widget and not layout spacing, so that it can be hidden
    // together with the note once a folder exists.
    m_emptySpace = new QWidget(this);
    m_emptySpace->setFixedHeight(14);
    column->addWidget(m_emptySpace);
    // The rows get a box and layout of their own, which lets showLocations empty that layout
    // without disturbing the rest of the column.
    m_rowBox = new QWidget(this);
    auto* rows = new QVBoxLayout(m_rowBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    column->addWidget(m_rowBox);

    column->addSpacing(14);
    auto* addRow = new QHBoxLayout;
    addRow->setContentsMargins(0, 0, 0, 0);
    addRow->setSpacing(9);
    m_add = new PrefButton(tr("+ Add Location…"), this);
    connect(m_add, &QAbstractButton::clicked, this, [this] { m_state().addPaletteLocation(); });
    addRow->addWidget(m_add, 0, Qt::AlignVCenter);
    addRow->addStretch(1);
    addRow->addWidget(new TextLine(tr("Rescan on launch"), Typeface::sans(10.5, QFont::Normal),
                                   [](const Palette& p) { return p.inkSecondary; }, this),
                      0, Qt::AlignVCenter);
    auto* rescan = new PrefToggle([] { return Preferences::shared().rescanOnLaunch(); },
                                  [this](bool v) { m_state().setRescanOnLaunch(v); }, true, this);
    // The label is a separate TextLine beside the switch, so the switch needs the name given to it
    // for screen readers.
    rescan->setAccessibleName(tr("Rescan on launch"));
    addRow->addWidget(rescan, 0, Qt::AlignVCenter);
    column->addLayout(addRow);

    column->addSpacing(16);
    column->addWidget(new PrefNote(tr("A location's nickname heads its palettes in the Library. The chevron renames "
                                      "it, reveals it in the file manager, or stops watching it. Folders are read, "
                                      "never changed."),
                                   this));
    column->addSpacing(20);
    column->addWidget(new PrefRule(this));
    // What the switch lists here: the colour lists of Tavelo's Colors folder.
    column->addWidget(new PrefRow(tr("Include colour lists"),
                                  new PrefToggle([] { return Preferences::shared().includeSystemPalettes(); },
                                                 [this](bool v) { m_state().setIncludeSystemPalettes(v); }, true),
                                  tr("The colour lists in Tavelo's Colors folder"), this));

    auto& p = Preferences::shared();
    connect(&p, &Preferences::paletteLocationsChanged, this, &LibraryPane::showLocations);
    connect(&p, &Preferences::availablePalettesChanged, this, [this] {
        for (auto& row : m_rows)
            if (row)
                row->libraryChanged();
    });
    for (auto signal : {&Preferences::rescanOnLaunchChanged, &Preferences::includeSystemPalettesChanged})
        connect(&p, signal, this, [this] { SettingsPanes::redraw(this); });
    // Fills the list for the first time; it relies on the section, the note, the spacer and the
    // row box created above.
    showLocations();
}

// The rows in the order of the locations they show, as showLocations added them, with null entries
// left out.
QList<LocationRow*> LibraryPane::rows() const
{
    QList<LocationRow*> out;
    for (const auto& row : m_rows)
        if (row)
            out << row;
    return out;
}

// Rebuilds the order from scratch but not the widgets. With rows A, B, C and new locations C, A,
// D, the rows C and A are taken from the map and updated, D is created, and B stays behind in the
// map to be removed.
void LibraryPane::showLocations()
{
    const QList<PaletteLocation>& locations = Preferences::shared().paletteLocations();
    m_section->setTrailing(QString::number(locations.size()));
    m_emptyNote->setVisible(locations.isEmpty());
    m_emptySpace->setVisible(locations.isEmpty());

    // Rows follow their location by id, keeping their probe state.
    QHash<QUuid, LocationRow*> kept;
    for (const auto& row : m_rows)
        if (row)
            kept.insert(row->location().id, row);
    // The cast holds because the constructor gives this box a QVBoxLayout; changing that layout's
    // type means changing this line.
    auto* layout = static_cast<QVBoxLayout*>(m_rowBox->layout());
    // takeAt hands over the layout item, which must be deleted here, but deleting it does not
    // delete its widget. The dividing rules are dropped and made anew below, while location rows
    // survive for reuse.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget(); w && !qobject_cast<LocationRow*>(w))
            w->deleteLater();
        delete item;
    }
    m_rows.clear();
    for (const PaletteLocation& location : locations) {
        // take also removes the entry, so what is left in the map after the loop is exactly the
        // rows to retire. It returns null for an unknown id, which leads to a new row.
        LocationRow* row = kept.take(location.id);
        if (row)
            row->setLocation(location);
        else
            row = new LocationRow(location, m_state, m_rowBox);
        layout->addWidget(row);
        layout->addWidget(new PrefRule(m_rowBox));
        m_rows << row;
    }
    // Freed later: the row's own menu may be what removed it.
    for (LocationRow* gone : std::as_const(kept)) {
        // Deletion waits for the event loop, and the row is no longer in the layout, so without
        // hiding it would stay painted at its old place until then.
        gone->hide();
        gone->deleteLater();
    }
}
