// The workspace window as a whole under real input: a torn-off card, folding,
// and the palette field's caption when two windows show one palette.
#include "WorkspaceInputFixture.h"

#include "Model/Appearance.h"
#include "Services/PaletteStore.h"
#include "Views/Cards/ColourCard.h"
#include "Views/Library/LibraryRow.h"
#include "Views/Workspace/Frame/PaletteField.h"

#include <QMenuBar>
#include <QStringList>

#include <optional>

// A card torn off with "t" is a card face only: no menu bar above it.
TEST_F(WorkspaceInput, ATornOffCardHasNoMenuBar)
{
    openNamedList();
    opened.state->setSelectedSwatch(1);
    RealInput::pump();
    RealInput::keys(opened.window, Qt::Key_T);
    ColourCard* card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = w->findChild<ColourCard*>(); found && w->isVisible())
                card = found;
        return card != nullptr;
    }));
    RealInput::pump();
    auto* shell = qobject_cast<ShellWindow*>(card->window());
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(shell->menuBar() == nullptr || !shell->menuBar()->isVisible());
    EXPECT_EQ(card->mapTo(shell, QPoint(0, 0)).y(), 0) << "the face starts at the card's top";
    EXPECT_EQ(card->height(), shell->height());
}

namespace {

// Folding fades the whole window: nothing inside may hold a fade of its own
// then, or Qt paints it with two painters at once and complains.
QStringList s_painterWarnings;

} // namespace

TEST_F(WorkspaceInput, FoldingPaintsWithOnePainterAtATime)
{
    opened = openWorkspace(
        [](AppState& s) {
            s.setMode(HarmonyMode::ramp);
            s.setFirst(TvColor(1, 0, 0));
            s.setLast(TvColor(0, 0, 1));
        },
        {464, 420});
    s_painterWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains(QStringLiteral("QPainter")))
            s_painterWarnings.append(m);
    });
    opened.state->toggleCollapsed();
    for (int i = 0; i < 12; ++i) {
        QTest::qWait(25);
        (void)opened.window->grab();
    }
    RealInput::pump();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(opened.state->isCollapsed());
    EXPECT_TRUE(s_painterWarnings.isEmpty()) << s_painterWarnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WorkspaceInput, ASecondWindowOnTheSamePaletteCaptionsItsField)
{
    const auto same = [](AppState& s) {
        s.setCustomPalette({TvColor(1, 0, 0), TvColor(0, 1, 0)});
        s.setMode(HarmonyMode::paletteBuilder);
        s.setCurrentPaletteName(QStringLiteral("Harbour"));
    };
    const Opened first = openWorkspace(same);
    const Opened second = openWorkspace(same);
    auto* field = find<PaletteField>(second.window);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->caption().startsWith(QStringLiteral("PALETTE · WINDOW "))) << field->caption().toStdString();
    EXPECT_NE(first.window, second.window);
}

// A palette opened, then opened again in a second window: both fields say
// which window they are, and both let it go when one moves to another
// palette, in either theme.
TEST_F(WorkspaceInput, TwoWindowsOnOnePaletteBothCaptionTheirFields)
{
    const QList<TvColor> colours{TvColor(0.1, 0.2, 0.3), TvColor(0.3, 0.4, 0.5)};
    for (const QString& name : {QStringLiteral("Dock"), QStringLiteral("Quay")})
        ASSERT_FALSE(PaletteStore::save(colours, {}, name).has_value());
    Preferences::shared().rescanPalettes();
    const auto entry = [](const QString& name) -> std::optional<PaletteStore::Entry> {
        for (const PaletteStore::Entry& e : Preferences::shared().availablePalettes())
            if (e.name == name)
                return e;
        return std::nullopt;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry(QStringLiteral("Dock")) && entry(QStringLiteral("Quay")); }, 3000));
    AppState& first = front();
    ShellWindow* firstWindow = frontWindow();
    LibraryRow::load(*entry(QStringLiteral("Dock")), first);
    RealInput::pump();
    auto* firstField = find<PaletteField>(firstWindow);
    ASSERT_NE(firstField, nullptr);
    EXPECT_EQ(firstField->caption(), QStringLiteral("PALETTE"));
    LibraryRow::openInNewWindow(*entry(QStringLiteral("Dock")));
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 2000));
    RealInput::pump();
    AppState* second = nullptr;
    for (AppState* state : Workspaces::shared().registeredInOrder())
        if (state != &first)
            second = state;
    ASSERT_NE(second, nullptr);
    auto* secondField = find<PaletteField>(Scenes::windowOf(*second));
    ASSERT_NE(secondField, nullptr);
    for (const Appearance theme : {Appearance::dark, Appearance::light}) {
        SCOPED_TRACE(theme == Appearance::dark ? "dark" : "light");
        Preferences::shared().setAppearance(theme);
        LibraryRow::load(*entry(QStringLiteral("Dock")), *second);
        RealInput::pump();
        EXPECT_EQ(secondField->caption(), QStringLiteral("PALETTE · WINDOW 2"));
        EXPECT_EQ(firstField->caption(), QStringLiteral("PALETTE · WINDOW 1"));
        // A click on the first window changes nothing of it.
        RealInput::click(firstField, QPointF(firstField->width() - 2, 2));
        RealInput::keys(firstWindow, Qt::Key_Escape);
        EXPECT_EQ(firstField->caption(), QStringLiteral("PALETTE · WINDOW 1"));
        LibraryRow::load(*entry(QStringLiteral("Quay")), *second);
        RealInput::pump();
        EXPECT_EQ(secondField->caption(), QStringLiteral("PALETTE"));
        EXPECT_EQ(firstField->caption(), QStringLiteral("PALETTE"));
    }
    Preferences::shared().setAppearance(Appearance::system);
    for (AppState* state : Workspaces::shared().registeredInOrder())
        state->setPaletteIsDirty(false);
    for (const QString& name : {QStringLiteral("Dock"), QStringLiteral("Quay")})
        (void)PaletteStore::trash(name);
}
