// Palettes of every size a user opens, from nothing to past the limit, and the
// palettes other programs ship: opened at the start, handed to the running
// program and loaded from the Library; in the list and in tiles; on a
// 1920 × 1200 and a 1366 × 768 screen; at the default and the largest type.
// Each time the program lives, the window is whole on its screen, and the
// last swatch can be selected and is shown.
//
// The two screens stand side by side on the offscreen platform given
// tests/data/screens/two-screens.json (ctest runs these journeys so); on any
// other screens the journeys are skipped.
#include "LayoutJourney.h"

#include "Model/ExportFormat.h"
#include "Model/TypeSize.h"
#include "Services/PaletteExport.h"
#include "Services/PaletteLocation.h"
#include "Services/PaletteStore.h"
#include "Views/Library/LibraryList.h"
#include "Views/Library/LibraryView.h"
#include "Views/Workspace/Palette/PaddedTiles.h"
#include "Views/Workspace/Palette/RowList.h"
#include "Views/Workspace/Palette/TileGrid.h"

#include "support/TestSupport.h"

#include <QAccessible>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

// Named: the journeys compile in batches, beside files with helpers of the same names.
namespace PaletteSweep {

using namespace TwoScreenLayouts;

// Around the sizes where a window meets its screen's height, and past the limit.
const int sizes[] = {0, 1, 8, 40, 81, 100, 120, 191, 256, 300};

QList<QColor> colours(int count)
{
    QList<QColor> out;
    for (int i = 0; i < count; ++i)
        out.append(swatchColour(i));
    return out;
}

class PaletteSizeJourney : public LayoutJourney {
protected:
    void SetUp() override
    {
        LayoutJourney::SetUp();
        if (!started())
            return;
        ASSERT_TRUE(m_files.isValid());
    }

    void TearDown() override
    {
        if (started()) {
            Preferences::shared().setPaletteLocations({});
            Preferences::shared().setAvailablePalettes({});
        }
        LayoutJourney::TearDown();
    }

    QString gpl(int count)
    {
        const QString path = m_files.filePath(QStringLiteral("Sweep %1.gpl").arg(count));
        QByteArray bytes = "GIMP Palette\nName: Sweep\n#\n";
        const QList<QColor> list = colours(count);
        for (int i = 0; i < count; ++i)
            bytes += QByteArray::number(list[i].red()) + ' ' + QByteArray::number(list[i].green()) + ' ' +
                     QByteArray::number(list[i].blue()) + "\tSwatch " + QByteArray::number(i + 1) + '\n';
        writeFile(path, bytes);
        return path;
    }

    QString ase(int count)
    {
        const QString path = m_files.filePath(QStringLiteral("Sweep %1.ase").arg(count));
        QList<std::optional<QString>> names;
        QList<TvColor> list;
        for (const QColor& c : colours(count)) {
            list.append(TvColor::fromHex(c.name()).value());
            names.append(QStringLiteral("Swatch %1").arg(list.size()));
        }
        const auto bytes = PaletteExport::data(ExportFormat::ase, list, names, QStringLiteral("Sweep"), {});
        EXPECT_TRUE(bytes);
        writeFile(path, bytes.value_or(QByteArray()));
        return path;
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QSaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        ASSERT_TRUE(file.commit());
    }

    // Every file of the sweep: each size as GPL, and the largest as ASE too.
    QStringList sweepFiles()
    {
        QStringList files;
        for (int count : sizes)
            files.append(gpl(count));
        files.append(ase(300));
        return files;
    }

    static AppState* stateOf(const QString& path)
    {
        for (AppState* state : Workspaces::shared().registeredInOrder())
            if (state->currentPaletteURL() && state->currentPaletteURL()->toLocalFile() == path)
                return state;
        return nullptr;
    }

    struct Shown {
        QRect swatch; // in the window
        QRect part;   // the part of it that shows
        QRect view;   // the part of its scroll's view that shows
    };

    static Shown shownIn(QWidget* window, const QWidget* widget, const QRect& r)
    {
        Shown out{QRect(widget->mapTo(window, r.topLeft()), r.size()), shownPart(widget, r), {}};
        for (const QWidget* up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
            if (auto* area = qobject_cast<const QAbstractScrollArea*>(up)) {
                out.view = shownPart(area->viewport(), area->viewport()->rect());
                break;
            }
        return out;
    }

    // The swatch `index` as its window shows it now.
    static std::optional<Shown> swatchOnScreen(QWidget* window, qint64 index)
    {
        for (TileGrid* grid : visibleIn<TileGrid>(window))
            return shownIn(window, grid, grid->tileRect(index).toAlignedRect().adjusted(1, 1, -1, -1));
        for (PaddedTiles* tiles : visibleIn<PaddedTiles>(window))
            return shownIn(window, tiles, tiles->tileRect(index).toAlignedRect().adjusted(1, 1, -1, -1));
        for (RowList* list : visibleIn<RowList>(window)) {
            if (index < list->first() || index >= list->first() + list->count())
                continue;
            QWidget* row = list->row(index - list->first());
            if (!row)
                return std::nullopt;
            return shownIn(window, row, row->rect());
        }
        return std::nullopt;
    }

    // Shown whole, or from its top where it is taller than its view.
    static bool isShown(const Shown& s)
    {
        if (s.part == s.swatch)
            return true;
        return !s.view.isEmpty() && s.swatch.height() > s.view.height() && s.swatch.top() == s.view.top() &&
               s.part == s.swatch.intersected(s.view);
    }

    // The window that opened `path` lives whole on `area` and shows its last
    // swatch once selected; past the limit the notice says what was left out.
    void expectOpened(const QString& path, int count, const char* tiles)
    {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(QFileInfo(path).fileName(), QLatin1String(tiles)).toStdString());
        AppState* state = stateOf(path);
        ASSERT_NE(state, nullptr) << "no window holds the file";
        auto* window = qobject_cast<ShellWindow*>(Scenes::windowOf(*state));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        activate(window);
        // The first file goes into the window that was open, wherever it stands.
        QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center());
        ASSERT_NE(screen, nullptr) << text(window->frameGeometry()) << " is on no screen";
        const QRect area = screen->availableGeometry();
        const qint64 held = std::min<qint64>(count, AppState::maxSwatches);
        EXPECT_EQ(qint64(state->customPalette().size()), held);
        if (count > AppState::maxSwatches) {
            ASSERT_TRUE(Toasts::shared().current());
            EXPECT_TRUE(Toasts::shared().current()->message.contains(
                QStringLiteral("%1 colours past the first 256 left out").arg(count - AppState::maxSwatches)))
                << Toasts::shared().current()->message.toStdString();
        }
        if (QLatin1String(tiles) == QLatin1String("tiles"))
            command(QStringLiteral("view.tiles"))->trigger();
        else
            command(QStringLiteral("view.list"))->trigger();
        settle(8);
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << text(window->frameGeometry()) << " is not whole on " << text(area);
        if (held == 0)
            return;
        press(window, Qt::Key_End);
        ASSERT_TRUE(QTest::qWaitFor([&] { return state->selectedSwatch() == std::optional<qint64>(held - 1); }, 2000));
        std::optional<Shown> shown;
        // The list builds and reveals the row over its next frames.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                settle();
                shown = swatchOnScreen(window, held - 1);
                return shown && isShown(*shown);
            },
            2000))
            << "the last swatch is not shown: "
            << (shown ? text(shown->swatch) + " shows as " + text(shown->part) + " in " + text(shown->view)
                      : std::string("no swatch"));
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << text(window->frameGeometry()) << " is not whole on " << text(area) << " after End";
    }

    // The files' swatch counts, in the order of sweepFiles().
    static int countOf(qsizetype file) { return file < qsizetype(std::size(sizes)) ? sizes[file] : 300; }

    // A file of no swatches opens nothing and says so.
    static void expectUnread(const QString& path)
    {
        const QString notice = QFileInfo(path).completeBaseName() + QStringLiteral(" could not be read");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Toasts::shared().current() && Toasts::shared().current()->message == notice; }, 3000))
            << (Toasts::shared().current() ? Toasts::shared().current()->message.toStdString() : "no notice");
        EXPECT_EQ(stateOf(path), nullptr);
    }

    static void closeAll()
    {
        for (AppState* state : Workspaces::shared().registeredInOrder())
            state->setPaletteIsDirty(false);
        for (QWidget* window : workspaceWindows())
            window->close();
        settle();
    }

    QTemporaryDir m_files;

private:
};

TEST_P(PaletteSizeJourney, EverySizeOpensAtTheStart)
{
    const QStringList files = sweepFiles();
    stop();
    lookAtLayout();
    QList<QUrl> urls;
    for (const QString& file : files)
        urls.append(QUrl::fromLocalFile(file));
    start(urls);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stateOf(files.back()) != nullptr; }, 5000));
    settle(8);
    EXPECT_EQ(stateOf(files.front()), nullptr) << "a file of no swatches is not opened";
    for (const char* view : {"list", "tiles"}) {
        for (qsizetype i = 1; i < files.size(); ++i)
            expectOpened(files[i], countOf(i), view);
    }
}

TEST_P(PaletteSizeJourney, EverySizeHandedToTheRunningProgramOpens)
{
    lookAtLayout();
    const QStringList files = sweepFiles();
    for (const char* view : {"list", "tiles"}) {
        for (qsizetype i = 0; i < files.size(); ++i) {
            const int count = countOf(i);
            app->openFiles({QUrl::fromLocalFile(files[i])});
            if (count == 0) {
                expectUnread(files[i]);
                continue;
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return stateOf(files[i]) != nullptr; }, 3000));
            settle(8);
            expectOpened(files[i], count, view);
            closeAll();
        }
    }
}

TEST_P(PaletteSizeJourney, EverySizeLoadedFromTheLibraryOpens)
{
    lookAtLayout();
    const QStringList files = sweepFiles();
    PaletteLocation folder;
    folder.nickname = QStringLiteral("Sweep");
    folder.path = m_files.path();
    Preferences::shared().setPaletteLocations({folder});
    Preferences::shared().setLibraryExpanded({folder.id.toString(QUuid::WithoutBraces).toUpper()});
    Preferences::shared().rescanPalettes();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Preferences::shared().availablePalettes().size() == files.size(); }, 5000));
    Preferences::shared().openLibraryWindow();
    settle();
    QWidget* library = WindowRegistry::shared().find(Scenes::library);
    ASSERT_NE(library, nullptr);
    auto* list = library->findChild<LibraryView*>()->list();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(face, nullptr);
    for (const char* view : {"list", "tiles"}) {
        for (qsizetype i = 0; i < files.size(); ++i) {
            const int count = countOf(i);
            const QString start = QStringLiteral("Sweep %1, ").arg(count);
            const QString kind = files[i].endsWith(QStringLiteral(".ase")) ? QStringLiteral("ASE") : QStringLiteral("GPL");
            activate(library);
            QAccessibleInterface* item = nullptr;
            for (int c = 0; c < face->childCount() && !item; ++c)
                if (QAccessibleInterface* child = face->child(c);
                    child && child->text(QAccessible::Name).startsWith(start) &&
                    child->text(QAccessible::Name).endsWith(kind))
                    item = child;
            ASSERT_NE(item, nullptr) << start.toStdString() << kind.toStdString();
            ASSERT_NE(item->actionInterface(), nullptr);
            item->actionInterface()->doAction(QStringLiteral("Load"));
            if (count == 0) {
                expectUnread(files[i]);
                continue;
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return stateOf(files[i]) != nullptr; }, 3000))
                << start.toStdString();
            settle(8);
            expectOpened(files[i], count, view);
            // The next palette goes into a window of its own, as it would for
            // a user who closed this one.
            closeAll();
            if (workspaceWindows().isEmpty()) {
                Preferences::shared().openNewWindow();
                ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 1; }, 3000));
                settle();
            }
        }
    }
}

// The palettes other programs ship (tests/data/shipped, whose README says
// where each comes from), handed to the running program one after another.
TEST_P(PaletteSizeJourney, EveryShippedPaletteOpensAndStaysOpen)
{
    lookAtLayout();
    const QDir shipped(TestSupport::dataPath(QStringLiteral("shipped")));
    const QStringList names = shipped.entryList({QStringLiteral("*.gpl")}, QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 76);
    int opened = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = m_files.filePath(name);
        ASSERT_TRUE(QFile::copy(shipped.filePath(name), path));
        app->openFiles({QUrl::fromLocalFile(path)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return stateOf(path) != nullptr; }, 3000));
        settle(8);
        AppState* state = stateOf(path);
        QWidget* window = Scenes::windowOf(*state);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_FALSE(state->customPalette().empty());
        QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center());
        ASSERT_NE(screen, nullptr);
        const QRect area = screen->availableGeometry();
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << text(window->frameGeometry()) << " is not whole on " << text(area);
        ++opened;
        closeAll();
    }
    EXPECT_EQ(opened, 76);
}

INSTANTIATE_TEST_SUITE_P(Screens, PaletteSizeJourney, ::testing::ValuesIn(layouts), layoutName);

} // namespace PaletteSweep
