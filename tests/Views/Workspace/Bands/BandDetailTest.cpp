// The inspector of an open band: its editor, labels, renames, readings,
// actions, menus, colour panel, marks and add button.
#include "BandDetailFixture.h"

// An open editor needs both a place in the editing list and a target to adjust, which every
// palette swatch tried here and a seed have.
TEST_F(BandDetailTest, TheEditorShowsOnlyForAnOpenBandWithATarget)
{
    AppState& s = palette(3);
    BandDetail& d = inspect(s, 1);
    EXPECT_FALSE(d.editor());
    s.toggleEditor(1);
    ASSERT_TRUE(d.editor());
    EXPECT_TRUE(d.stop(Stop::remove)->isVisibleTo(&d));
    EXPECT_GT(s.measuredEditorHeight(), 1);
    s.toggleEditor(1);
    EXPECT_FALSE(d.editor());

    // A generated band that is neither seed: listed as editing, shown closed, no adjust button.
    AppState& g = generated();
    const auto seeds = g.seedIndices();
    // Finds the lowest index that is no seed: with seeds 0 and 4 it stops at 1.
    qint64 middle = 0;
    while (seeds.count(middle))
        ++middle;
    // Sets the list directly, not through toggleEditor, so that it can name a band with nothing to
    // adjust.
    g.setEditingBands({middle});
    BandDetail& m = inspect(g, middle);
    EXPECT_FALSE(m.isEditorOpen());
    EXPECT_FALSE(m.stop(Stop::adjust)->isVisibleTo(&m));
    // A seed opens with no remove button.
    g.setEditingBands({*seeds.begin()});
    BandDetail& seed = inspect(g, *seeds.begin());
    EXPECT_TRUE(seed.editor());
    EXPECT_FALSE(seed.stop(Stop::remove)->isVisibleTo(&seed));
}

// A click on the block copies at once. A click on the name could be the first half of a double
// click, so its copy waits until the double-click interval has run out.
TEST_F(BandDetailTest, BlockAndNameLabelClicks)
{
    AppState& s = palette(2);
    BandDetail& d = inspect(s, 0);
    d.clickBlock();
    EXPECT_EQ(copies(), 1);
    d.clickName();
    EXPECT_EQ(copies(), 1);
    // The style hint is in milliseconds and the clock in seconds: 400 becomes 0.4.
    scheduler.advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0);
    EXPECT_EQ(copies(), 2);
    // A double click cancels the copy and renames.
    d.clickName();
    d.doubleClickName();
    // Far longer than the interval, so a copy still pending would show up in the count.
    scheduler.advance(5);
    EXPECT_EQ(copies(), 2);
    EXPECT_TRUE(d.isRenaming());
    // The swatch has no name of its own yet, so the field starts empty and the name shown is only
    // its placeholder.
    EXPECT_EQ(d.renameField()->text(), "");
    EXPECT_EQ(d.renameField()->placeholderText(), "Name");
}

// A rename ends by Return, Escape, loss of focus or the inspector's own end, and each but Escape
// stores what was typed.
TEST_F(BandDetailTest, RenamePaths)
{
    AppState& s = palette(2);
    BandDetail& d = inspect(s, 0);
    struct Case {
        const char* typed;
        int ending; // Qt::Key_Return, Qt::Key_Escape or 0 for a loss of focus
        std::optional<QString> own;
    };
    // The cases run in order on one swatch, each starting from the name the last one left: Escape
    // keeps "Brick" from the first case, and the blank name clears the "Clay" of the third.
    const Case cases[] = {
        {"Brick", Qt::Key_Return, QStringLiteral("Brick")},
        {"Clay", Qt::Key_Escape, QStringLiteral("Brick")},
        {"Clay", 0, QStringLiteral("Clay")},
        {"   ", Qt::Key_Return, std::nullopt},
    };
    for (const Case& c : cases) {
        d.beginRename();
        ASSERT_TRUE(d.isRenaming());
        d.renameField()->setText(QString::fromLatin1(c.typed));
        if (c.ending)
            QTest::keyClick(d.renameField(), Qt::Key(c.ending));
        else
            d.commitName();
        d.commitName(); // a later loss of focus stores nothing more
        EXPECT_FALSE(d.isRenaming());
        EXPECT_EQ(s.ownName(0), c.own) << c.typed;
    }
    // A request for another index stays; one for this index is taken.
    s.setRenamingSwatch(1);
    // The inspector shows index 0, so the request for 1 is left standing for the row it belongs
    // to.
    EXPECT_EQ(s.renamingSwatch(), 1);
    EXPECT_FALSE(d.isRenaming());
    s.setRenamingSwatch(0);
    EXPECT_FALSE(s.renamingSwatch());
    EXPECT_TRUE(d.isRenaming());
    d.renameField()->setText(QStringLiteral("Gone"));
    // From here `d` dangles; only the workspace is asked.
    detail.reset(); // a detail that goes while renaming stores the name first
    EXPECT_EQ(s.ownName(0), QStringLiteral("Gone"));

    // In a generated palette nothing renames, and requests are cleared.
    AppState& g = generated();
    BandDetail& b = inspect(g, 0);
    b.doubleClickName();
    EXPECT_FALSE(b.isRenaming());
    // The request names this very index, yet it is dropped and not taken, since a generated band
    // has no name to store.
    g.setRenamingSwatch(0);
    EXPECT_FALSE(g.renamingSwatch());
    EXPECT_FALSE(b.isRenaming());
}

// The readings are found by row: 0 is the hex, 1 the RGB numbers, 3 Lab and 5 CMYK.
TEST_F(BandDetailTest, ReadingsFollowTheColourAndTheProfile)
{
    AppState& s = palette(2);
    s.setCustomPalette({TvColor(1, 0, 0, 0.5), TvColor(0, 0, 1)});
    BandDetail& d = inspect(s, 0);
    // An alpha of 0.5 is 127.5 of 255 and rounds up to 128, which is 80 in hex.
    EXPECT_EQ(d.shownValues().value(0), "#FF000080");
    EXPECT_EQ(d.shownValues().value(1), "255 0 0 128");
    const auto rows = d.formattedRows();
    EXPECT_EQ(d.formattedRows(), rows);
    s.setCustomPalette({TvColor(0, 1, 0), TvColor(0, 0, 1)});
    EXPECT_EQ(d.shownValues().value(0), "#00FF00");
    // The numbers now belong to a wider space, so pure sRGB green no longer reads 0 255 0. The
    // expected text comes from formattedRows(), which ties the label to its source without fixing
    // the converted numbers here.
    Preferences::shared().setRgbProfile(QStringLiteral("Display P3"));
    EXPECT_NE(d.shownValues().value(1), "0 255 0");
    EXPECT_EQ(d.shownValues().value(1), d.formattedRows().value(1).second);
    // The same colour under another white point reads afresh.
    const QString lab = d.shownValues().value(3);
    const LabIlluminant white = Preferences::shared().labIlluminant();
    // Switches to whichever white point is not in use, so the reading has to change. The colour
    // itself stays the same, so a reading kept by colour alone would be stale.
    Preferences::shared().setLabIlluminant(white == LabIlluminant::d50 ? LabIlluminant::d65 : LabIlluminant::d50);
    EXPECT_NE(d.shownValues().value(3), lab);
    Preferences::shared().setLabIlluminant(white);
}

// Runs through every format: a code of 22 characters still sits beside its label, one of 23 goes
// below.
TEST_F(BandDetailTest, CopiesAsSitsBesideUpTo22Characters)
{
    AppState& s = palette(1);
    BandDetail& d = inspect(s, 0);
    // These two prove that the formats reach both layouts; without them the loop could pass having
    // tried only one.
    bool sawShort = false, sawLong = false;
    for (const auto& [format, name] : EnumCases<ColorFormat>::cases) {
        Preferences::shared().setFormat(format);
        const QString code = d.copiesAsCode();
        EXPECT_EQ(d.copiesAsValue()->text(), code);
        EXPECT_EQ(d.copiesAsBeside(), code.size() <= 22) << code.toStdString();
        if (!d.copiesAsBeside()) {
            // Below, it takes the height of the lines it breaks into: the
            // inspector stands at its natural height, as a row places it.
            const auto settle = [] {
                // Handling a layout request in a nested widget can post another for its parent, so
                // the queue is flushed several times.
                for (int level = 0; level < 4; ++level)
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            };
            settle();
            // The height depends on the width once text wraps, so it is asked for at the present
            // width where the layout supports that.
            d.resize(d.width(), d.hasHeightForWidth() ? d.heightForWidth(d.width()) : d.sizeHint().height());
            settle();
            const SelectableText* below = d.copiesAsValue();
            EXPECT_EQ(below->height(), below->heightForWidth(below->width())) << code.toStdString();
        }
        sawShort |= code.size() <= 22;
        sawLong |= code.size() >= 23;
    }
    EXPECT_TRUE(sawShort);
    EXPECT_TRUE(sawLong);
}

TEST_F(BandDetailTest, ActionsByModeAndTarget)
{
    int addButtons = 0;
    // Set before any inspector is built, as the button is made through it. The parent owns the
    // widget returned.
    BandDetailSeams::shared().addToPaletteIcon = [&](const TvColor&, AppState&, QWidget* parent) {
        ++addButtons;
        return new QWidget(parent);
    };
    AppState& s = palette(2);
    BandDetail& d = inspect(s, 0);
    EXPECT_FALSE(d.addToPaletteButton()->isVisibleTo(&d));
    EXPECT_EQ(d.stop(Stop::bench)->toolTip(), "Add to the Bench");
    EXPECT_EQ(d.stop(Stop::adjust)->toolTip(), "Adjust this colour");
    press(d.stop(Stop::adjust), Qt::Key_Space);
    // The press opened the editor, and the same button now offers to close it.
    EXPECT_EQ(d.stop(Stop::adjust)->toolTip(), "Hide the controls");

    AppState& g = generated();
    BandDetail& b = inspect(g, 0);
    EXPECT_TRUE(b.addToPaletteButton()->isVisibleTo(&b));
    EXPECT_EQ(b.stop(Stop::bench)->toolTip(), "Stage a Copy on the Bench");
    // Each inspector builds its button, also the palette one, which only hides it.
    EXPECT_EQ(addButtons, 2);

    // Contrast: held by its eight-digit hex, Return toggles and repeats.
    EXPECT_EQ(b.stop(Stop::contrast)->toolTip(), "Send to Contrast");
    press(b.stop(Stop::contrast), Qt::Key_Return);
    EXPECT_EQ(b.stop(Stop::contrast)->toolTip(), "Remove from Contrast");
    // A repeated press toggles here, unlike on the remove button.
    press(b.stop(Stop::contrast), Qt::Key_Return, true);
    EXPECT_EQ(b.stop(Stop::contrast)->toolTip(), "Send to Contrast");

    // Tear-off goes through its seam with the band.
    std::optional<qint64> tornBand;
    // The id shows which workspace the band was torn from; the index arrives as the inspector was
    // given it.
    BandDetailSeams::shared().tearOff = [&](const TvColor&, const QUuid& id, std::optional<qint64> band) {
        EXPECT_EQ(id, g.id());
        tornBand = band;
    };
    press(b.stop(Stop::tearOff), Qt::Key_Space);
    EXPECT_EQ(tornBand, 0);
}

// Remove ignores repeats, since a held key would otherwise take one swatch after another.
TEST_F(BandDetailTest, RemoveActsOnTheFirstPressOnlyAndSpacesStep)
{
    AppState& s = palette(4);
    s.setEditingBands({0});
    BandDetail& d = inspect(s, 0);
    ASSERT_TRUE(d.editor());
    press(d.stop(Stop::remove), Qt::Key_Return, true); // a repeat alone does nothing
    EXPECT_EQ(s.customPalette().size(), 4u);
    press(d.stop(Stop::remove), Qt::Key_Return);
    EXPECT_EQ(s.customPalette().size(), 3u);

    AppState& t = palette(2);
    t.setEditingBands({0});
    BandDetail& e = inspect(t, 0);
    auto& p = Preferences::shared();
    struct Case {
        EditorSpace from;
        int key;
        EditorSpace to;
    };
    // The list of spaces wraps round: Up from rgb lands on cmyk, and Down or Space from cmyk lands
    // on rgb.
    for (const Case& c : {Case{EditorSpace::rgb, Qt::Key_Up, EditorSpace::cmyk},
                          Case{EditorSpace::cmyk, Qt::Key_Down, EditorSpace::rgb},
                          Case{EditorSpace::cmyk, Qt::Key_Space, EditorSpace::rgb}}) {
        p.setEditorSpace(c.from);
        // Components held for one space mean nothing in another, so a buffer is planted each time
        // to see that the step drops it.
        t.setEditorBuffer(AppState::EditorBuffer{c.from, 0, {0, 0, 0}, TvColor()});
        press(e.stop(Stop::space), c.key);
        EXPECT_EQ(p.editorSpace(), c.to);
        EXPECT_FALSE(t.editorBuffer());
    }
    // The last case left the space at rgb. The change to cmyk alone must bring the warning up in
    // the inspector already open.
    EXPECT_FALSE(e.cmykWarning()->isVisibleTo(&e));
    p.setEditorSpace(EditorSpace::cmyk);
    EXPECT_TRUE(e.cmykWarning()->isVisibleTo(&e));
}

// The space menu's focus ring keeps clear of its title (CMYK's "C" is the
// nearest) at every type size, and no parent cuts it.
TEST_F(BandDetailTest, TheSpaceMenusFocusRingIsWholeAndClearOfItsTitle)
{
    auto& p = Preferences::shared();
    // The fixture does not save the type size, so it is put back at the end.
    const TypeSize savedSize = p.typeSize();
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        p.setTypeSize(size);
        AppState& s = palette(2);
        s.setEditingBands({0});
        for (const EditorSpace space : {EditorSpace::rgb, EditorSpace::hsb, EditorSpace::hsl, EditorSpace::cmyk}) {
            SCOPED_TRACE(QStringLiteral("type size %1, space %2").arg(int(size)).arg(int(space)).toStdString());
            p.setEditorSpace(space);
            BandDetail& d = inspect(s, 0);
            ASSERT_TRUE(d.editor());
            DetailStop* menu = d.stop(Stop::space);
            ASSERT_NE(menu, nullptr);
            // The window may hand the menu the focus as it shows: the title alone first.
            menu->clearFocus();
            // This waits in real time, running the event loop for up to two seconds; the picture
            // of the title must hold no trace of a ring.
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->ringWidth() == 0; }, 2000));
            const QImage title = TextFit::drawnAlone(menu);
            d.activateWindow();
            // The reason given is the Tab key's, as when the keyboard brings the focus here.
            menu->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->ringWidth() >= 1; }, 2000));
            // Comparing the two pictures leaves the ring's ink alone, to be held against the
            // title's.
            const QImage ring = TextFit::addedInk(title, TextFit::drawnAlone(menu));
            // Two blank pictures never touch, so both must hold ink before the next check means
            // anything.
            ASSERT_TRUE(TextFit::hasInk(title));
            ASSERT_TRUE(TextFit::hasInk(ring));
            EXPECT_FALSE(TextFit::inkTouches(ring, {}, title, {})) << "the ring touches the title";
            // The part of the menu left visible must be its whole rectangle, or a parent clips it.
            EXPECT_EQ(TextFit::seenRect(menu), menu->rect()) << "the ring is cut";
            menu->clearFocus();
        }
    }
    p.setTypeSize(savedSize);
}

// The panel outlives changes to the row it was opened from, so its edits go by the swatch's
// identity.
TEST_F(BandDetailTest, TheColourPanelFollowsTheSwatchNotTheIndex)
{
    AppState& s = palette(3);
    const auto colours = s.customPalette();
    s.setEditingBands({1});
    BandDetail& d = inspect(s, 1);
    d.presentColourPanel();
    auto* dialog = SystemColorPanel::shared().dialog();
    // The swatch moves to the front: the edit follows it.
    auto moved = colours;
    // Rotating the first two entries swaps them: A B C becomes B A C. The ids get the same turn,
    // so the swatch being edited takes its id from index 1 to 0.
    std::rotate(moved.begin(), moved.begin() + 1, moved.begin() + 2);
    auto ids = s.paletteSwatchIDs();
    std::rotate(ids.begin(), ids.begin() + 1, ids.begin() + 2);
    s.setCustomPalette(moved);
    s.setPaletteSwatchIDs(ids);
    // Setting the dialog's colour emits its change signal, as a pick by the user would.
    dialog->setCurrentColor(QColor(255, 0, 0));
    EXPECT_EQ(s.customPalette()[0], TvColor(1, 0, 0));
    // Index 1, where the panel was opened, now holds another swatch and must be left alone.
    EXPECT_EQ(s.customPalette()[1], moved[1]);
    // Removed: the change is dropped.
    s.setSelectedSwatch(0);
    // Index 0 is where the edited swatch now stands, so this removes the panel's target.
    s.removeSelectedSwatch();
    const auto left = s.customPalette();
    dialog->setCurrentColor(QColor(0, 255, 0));
    EXPECT_EQ(s.customPalette(), left);
    // Its workspace closed: nothing is called.
    AppState& other = palette(2);
    other.setEditingBands({0});
    BandDetail& o = inspect(other, 0);
    o.presentColourPanel();
    detail.reset();
    // The inspector and then the workspace go while the dialog is still open, so `o` and `other`
    // must not be used after this. The change that follows has only to pass without reaching
    // either.
    registered.pop_back();
    dialog->setCurrentColor(QColor(0, 0, 255));
    dialog->close();
}

// The colour has to go through a profile read from a file, so the test is skipped on a machine
// that has none.
TEST_F(BandDetailTest, AFailedCMYKReadingShowsNoWarning)
{
    auto& profiles = ColorProfiles::shared();
    profiles.loadIfNeeded();
    QString icc;
    for (const auto& profile : profiles.cmykProfiles())
        if (profile.path)
            icc = profile.name;
    if (icc.isEmpty())
        GTEST_SKIP() << "no ICC CMYK profile installed";
    Preferences::shared().setCmykProfile(icc);
    Preferences::shared().setEditorSpace(EditorSpace::cmyk);
    AppState& s = palette(2);
    // Not a number cannot be converted, which makes the reading fail whatever profile was found.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    s.setCustomPalette({TvColor(nan, 0, 0), TvColor(0, 0, 1)});
    s.setEditingBands({0});
    BandDetail& d = inspect(s, 0);
    EXPECT_FALSE(d.cmykWouldClamp());
    // A failed reading shows an em dash in the CMYK row in place of numbers.
    EXPECT_EQ(d.shownValues().value(5), QString(QChar(0x2014)));
    // A vivid RGB green is outside a press profile's gamut.
    s.setCustomPalette({TvColor(0, 1, 0), TvColor(0, 0, 1)});
    // The same inspector and profile do warn for a real colour, so the silence above came from the
    // failed reading.
    EXPECT_TRUE(d.cmykWouldClamp());
}

// Installed, the header shows the real Contrast mark and the tear-off opens a card request.
TEST_F(BandDetailTest, InstalledMarksAndTearOff)
{
    // The opener is global and the fixture does not restore it, so it is saved here and put back
    // below.
    const auto savedOpen = TearOff::open();
    BandDetail::install();
    std::vector<TearOff::Request> opened;
    TearOff::open() = [&](const TearOff::Request& request) { opened.push_back(request); };

    AppState& g = generated();
    BandDetail& b = inspect(g, 1);
    // Looks for the marks by type among all descendants, so it needs no knowledge of the header's
    // layout.
    auto marks = [&] {
        QStringList names;
        for (QWidget* w : b.findChildren<QWidget*>())
            if (qobject_cast<ContrastPeg*>(w) || qobject_cast<BenchPeg*>(w))
                names << w->toolTip();
        return names;
    };
    EXPECT_TRUE(marks().isEmpty());
    press(b.stop(Stop::contrast), Qt::Key_Return);
    EXPECT_EQ(marks(), QStringList{"In Contrast"});
    press(b.stop(Stop::contrast), Qt::Key_Return);
    EXPECT_TRUE(marks().isEmpty());

    press(b.stop(Stop::tearOff), Qt::Key_Space);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].color, b.color());
    EXPECT_EQ(opened[0].workspace, g.id());
    EXPECT_EQ(opened[0].band, 1);
    EXPECT_FALSE(opened[0].frame);
    // Without an index the request carries no band; without an opener nothing happens.
    detail = std::make_unique<BandDetail>(g, TvColor(0.2, 0.3, 0.4), QStringLiteral("Loose"), std::nullopt);
    // This inspector was never shown; the press still works because the event goes straight to the
    // button.
    press(detail->stop(Stop::tearOff), Qt::Key_Space);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_FALSE(opened[1].band);
    TearOff::open() = nullptr;
    press(detail->stop(Stop::tearOff), Qt::Key_Space);
    EXPECT_EQ(opened.size(), 2u);
    TearOff::open() = savedOpen;

    // A swatch taken onto the Bench gets its mark, from the Bench's own change.
    const WorkspaceLinks savedLinks = WorkspaceLinks::shared();
    std::vector<WorkspaceLinks::BenchColumn> columns;
    // A reference to the shared links, whereas the saved ones are a copy; the changes below leave
    // the copy as it was.
    auto& links = WorkspaceLinks::shared();
    links.benchColumns = [&] { return columns; };
    links.isBenchWindowOpen = [] { return true; };
    links.activateBenchColumn = [](const QUuid&) {};
    // Stores the column before it signals, because a listener that asks benchColumns() during the
    // signal must find it there.
    links.appendBenchColumn = [&](const WorkspaceLinks::BenchColumn& column) {
        columns.push_back(column);
        emit Bench::shared().benchColumnsChanged();
    };
    AppState& p = palette(2);
    // Built before the swatch is benched, so the mark can only come from the change signal.
    BandDetail& swatch = inspect(p, 1);
    p.toggleBenchedSwatch(1);
    EXPECT_TRUE(swatch.isBenched());
    QStringList shown;
    for (QWidget* w : swatch.findChildren<BenchPeg*>())
        shown << w->toolTip();
    EXPECT_EQ(shown, QStringList{"On the Bench"});
    // The links capture local variables by reference, so they are replaced before those go out of
    // scope.
    WorkspaceLinks::shared() = savedLinks;
}


// An open band follows its seed; what its add-to-palette button adds follows too.
TEST_F(BandDetailTest, TheAddButtonAddsTheColourShownAfterTheBandMoves)
{
    // Installing supplies the real icon, which the cast below relies on.
    BandDetail::install();
    AppState& g = generated();
    BandDetail& b = inspect(g, 2);
    const auto* icon = qobject_cast<const AddToPaletteIcon*>(b.addToPaletteButton());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->color(), b.color());
    const TvColor before = b.color();
    g.setFirst(TvColor(0.1, 0.8, 0.3));
    // Stops here if the band did not move, as the last check would then hold even for an icon that
    // kept its old colour.
    ASSERT_FALSE(b.color() == before);
    EXPECT_EQ(icon->color(), b.color());
}
