// The library window's keys and search line: the walks, the field's keys,
// the count and its face, and what is dropped on it.
#include "LibraryViewFixture.h"

TEST_F(LibraryWindow, KeysWalkOpenAndLoad)
{
    const auto entries = library(4);
    LibraryView view;
    view.resize(452, 640);
    view.show();
    settle();
    view.setFocus();
    ASSERT_FALSE(view.searchField()->hasFocus());
    key(&view, Qt::Key_Down);
    EXPECT_EQ(view.opened(), entries[0].id()) << "nothing opened: the first";
    key(&view, Qt::Key_Down);
    EXPECT_EQ(view.opened(), std::nullopt) << "the previous closes at once";
    key(&view, Qt::Key_Down);
    scheduler.advance(LibraryView::walkDelay);
    EXPECT_EQ(view.opened(), entries[2].id()) << "a walk in the gap goes on from the pending one";
    key(&view, Qt::Key_End);
    scheduler.advance(LibraryView::walkDelay);
    EXPECT_EQ(view.opened(), entries[3].id());
    key(&view, Qt::Key_Down);
    EXPECT_EQ(view.opened(), entries[3].id()) << "the last stays put";
    key(&view, Qt::Key_Left);
    EXPECT_EQ(view.opened(), entries[3].id()) << "no sideways step in the list";

    AppState& front = TaveloApp::frontWorkspace();
    windows[&front] = 9;
    key(&view, Qt::Key_Return);
    EXPECT_EQ(front.currentPaletteName(), QStringLiteral("P04"));

    // Keypad Enter and modified arrows are not the library's.
    EXPECT_FALSE(LibraryView::keyFor(QKeyEvent(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier)));
    EXPECT_FALSE(LibraryView::keyFor(QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier)));
    EXPECT_TRUE(LibraryView::keyFor(QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::KeypadModifier)));
    // D by its place: keycode 40 types another letter on some layouts.
    const QKeyEvent placed(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier, 40, 0, 0);
    ASSERT_TRUE(LibraryView::keyFor(placed));
    EXPECT_EQ(LibraryView::keyFor(placed)->kind, LibraryDerivation::Key::Kind::duplicate);
}

TEST_F(LibraryWindow, TheSearchFieldKeepsItsKeysAndDownLeavesIt)
{
    const auto entries = library(2);
    LibraryView view;
    view.resize(452, 640);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    settle();
    view.searchField()->setFocus();
    ASSERT_TRUE(view.searchField()->hasFocus());
    EXPECT_TRUE(view.frontCapabilities().libraryTyping);
    key(view.searchField(), Qt::Key_Return);
    EXPECT_EQ(view.opened(), std::nullopt);
    key(view.searchField(), Qt::Key_Down);
    EXPECT_FALSE(view.searchField()->hasFocus());
    EXPECT_EQ(view.opened(), entries[0].id());

    // A key in another window never reaches the library.
    QWidget workspace;
    workspace.show();
    key(&workspace, Qt::Key_Down);
    EXPECT_EQ(view.opened(), entries[0].id());
}

TEST_F(LibraryWindow, TheSearchLineCountsSortsAndTakesDroppedText)
{
    library(3);
    LibraryView view;
    view.resize(452, 640);
    settle();
    auto* row = view.searchRow();
    EXPECT_EQ(view.searchField()->placeholderText(), QStringLiteral("Search 3 palettes, a swatch name, or a colour"));
    EXPECT_TRUE(row->sortKey()->isVisibleTo(&view));
    EXPECT_EQ(row->sortKey()->glyphText(), QStringLiteral("A–Z"));
    row->sortKey()->click();
    settle();
    EXPECT_EQ(row->sortKey()->glyphText(), QStringLiteral("BY SIZE"));
    EXPECT_EQ(row->direction()->symbol(), QStringLiteral("chevron.down"));

    QMimeData dropped;
    dropped.setText(QStringLiteral("  P0\n\n 2 "));
    EXPECT_TRUE(view.takeDroppedSearch(&dropped));
    EXPECT_EQ(view.search(), QStringLiteral("P0 2"));
    EXPECT_FALSE(row->sortKey()->isVisibleTo(&view));
    EXPECT_EQ(row->count()->text(), QStringLiteral("0 MATCHES"));
    QMimeData nothing;
    EXPECT_FALSE(view.takeDroppedSearch(&nothing));
    EXPECT_EQ(view.search(), QStringLiteral("P0 2")) << "a refused drop keeps the search";

    view.setSearch(QStringLiteral("#FF0000"));
    EXPECT_TRUE(view.matchRow()->isVisibleTo(&view));
    EXPECT_TRUE(row->swatch()->isVisibleTo(&view));
    EXPECT_TRUE(row->count()->text().endsWith(QStringLiteral("CLOSE TO IT")));
    EXPECT_TRUE(view.matchRow()->segments()[1]->isOn());
    view.matchRow()->segments()[2]->click();
    settle();
    EXPECT_EQ(Preferences::shared().libraryMatch(), QStringLiteral("hue"));
    EXPECT_EQ(view.matchRow()->explanation()->text(), QStringLiteral("within 10° on the wheel, at any lightness"));
}

// The search field draws no ground of its own: the window's shows through
// it, in either scheme, and its placeholder is drawn on it; it is as tall
// as its line.
TEST_F(LibraryWindow, TheSearchFieldShowsTheWindowsGroundUnderItsPlaceholder)
{
    library(3);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        LibraryView view;
        ViewEnvironment::setScheme(&view, dark ? ColorScheme::dark : ColorScheme::light);
        view.resize(452, 640);
        settle();
        const QImage image = view.grab().toImage();
        QLineEdit* field = view.searchField();
        const QRect at(field->mapTo(&view, QPoint(0, 0)), field->size());
        ASSERT_GT(at.width(), 40);
        // Beside the field, in its row: the window's ground.
        const QColor ground = image.pixelColor(view.searchRow()->mapTo(&view, QPoint(2, at.center().y() - view.searchRow()->y())));
        // The field's trailing end, past its placeholder.
        EXPECT_EQ(image.pixelColor(at.right() - 2, at.center().y()), ground);
        EXPECT_EQ(image.pixelColor(at.right() - 2, at.top() + 1), ground);
        bool drawn = false;
        for (int x = at.left(); x < at.left() + at.width() / 2 && !drawn; ++x)
            for (int y = at.top(); y <= at.bottom() && !drawn; ++y)
                drawn = image.pixelColor(x, y) != ground;
        EXPECT_TRUE(drawn) << "the placeholder is drawn";
        // No taller than its line: no room is kept for a frame it does not draw.
        const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        EXPECT_EQ(caret.height(), field->height());
    }
}

TEST_F(LibraryWindow, TheCountIsSetInTheTrackedMonoFaceAtTheTypeSizeInForce)
{
    // The row sets the count's font only when it differs, so that typing
    // does not shape the count twice: it must still be set, tracked, and
    // follow each type size.
    library(3);
    auto& p = Preferences::shared();
    const TypeSize saved = p.typeSize();
    LibraryView view;
    view.resize(452, 640);
    view.show();
    settle();
    TextLine* count = view.searchRow()->count();
    const auto tracked = [] {
        QFont font = Typeface::mono(9.5, QFont::Normal);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.3);
        return font;
    };
    QString search = QStringLiteral("P");
    view.setSearch(search);
    settle();
    for (const TypeSize size : allCases<TypeSize>()) {
        p.setTypeSize(size);
        settle();
        search += u'0';
        view.setSearch(search); // typed on at that size
        settle();
        const std::string trace = caseName(size).toStdString();
        EXPECT_EQ(count->textFont(), tracked()) << trace;
        EXPECT_NEAR(count->textFont().letterSpacing(), 1.3, 0.01) << trace;
        EXPECT_EQ(count->textFont().letterSpacingType(), QFont::AbsoluteSpacing) << trace;
        EXPECT_EQ(count->textFont().pointSizeF(), tracked().pointSizeF()) << trace;
    }
    p.setTypeSize(saved);
}

TEST_F(LibraryWindow, DroppedSwatchesAndColoursBecomeTheSearch)
{
    library(2);
    LibraryView view;
    settle();
    AppState& state = make();
    state.setCustomPalette({TvColor(1, 0, 0)});
    const SwatchDrag::Flight flight{TvColor(0, 0.5, 1), QStringLiteral("ignored"),
                                    SwatchDrag::Flight::Origin::palette(state.id(), QUuid::createUuid()), false};
    SwatchDrag::begin(flight);
    QMimeData carried;
    carried.setText(QStringLiteral("not read"));
    // Ours only when the drag started here: else its text is taken.
    EXPECT_TRUE(view.takeDroppedSearch(&carried, false));
    EXPECT_EQ(view.search(), QStringLiteral("not read"));
    EXPECT_TRUE(view.takeDroppedSearch(&carried, true));
    EXPECT_TRUE(view.search().contains(QStringLiteral("0080FF"), Qt::CaseInsensitive)) << view.search().toStdString();
    SwatchDrag::end();

    QMimeData colourOnly;
    colourOnly.setColorData(QColor::fromRgbF(1, 0, 0, 0.5));
    EXPECT_TRUE(view.takeDroppedSearch(&colourOnly, false));
    settle();
    EXPECT_EQ(view.search(), QStringLiteral("#FF000080"));
}
