// The stock-widget yardstick of the Library window (bench_librarywindow):
// the same work done by Qt's own widgets, measured the same way. The same
// 5,000 palettes in 40 folders, held in memory as the program holds them once
// read ahead, are shown by a QListView (each folder's heading, then its
// palettes in rows 54 pixels high with the name and the swatches, through the
// stock delegate and a strip drawn beside it) under a QLineEdit in the
// program's face, in a window of the Library's size; each key filters the
// names and swatch names again, in a list model of its own. The figures are
// the CPU and page faults of every thread from the action until the window's
// paints have settled: opening it, once a first window is up (as
// widget_window.cpp shows the program's), and "lagoon" typed key by key
// through XTEST. What it costs is the floor for Qt widgets doing that work.
// Without an X server it is skipped.
#include "EverydayNames.h"
#include "FirstWindowText.h"
#include "LibraryWindowWatch.h"
#include "XTestHands.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

// Under callgrind (--instr-atstart=no) the opening is collected on its own.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define PHASE_START() CALLGRIND_START_INSTRUMENTATION
#define PHASE_END(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define PHASE_START()
#define PHASE_END(name)
#endif

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

using namespace LibraryWindowWatch;

namespace {

struct Palette {
    QString name;
    QList<QColor> colours;
    QString searched; // the name and the swatch names, one line
};

struct Folder {
    QString nickname;
    std::vector<Palette> palettes;
};

// The library bench_librarywindow writes, built in memory the same way.
std::vector<Folder> library()
{
    std::vector<Folder> folders;
    int seed = 0;
    for (int f = 0; f < 40; ++f) {
        Folder folder{QStringLiteral("Folder %1").arg(f), {}};
        for (int p = 0; p < 125; ++p, ++seed) {
            Palette palette;
            palette.name = EverydayNames::palette(seed);
            palette.searched = palette.name;
            const int count = 5 + int((quint32(seed) * 2654435761u >> 7) % 60u);
            for (int i = 0; i < count; ++i) {
                const quint32 v = quint32(seed * 2654435761u + i * 40503u) & 0xFFFFFF;
                palette.colours << QColor::fromRgb(v);
                palette.searched += u' ' + EverydayNames::swatch(seed, i);
            }
            folder.palettes.push_back(std::move(palette));
        }
        folders.push_back(std::move(folder));
    }
    return folders;
}

// The rows shown: each folder with a palette that matches, then those
// palettes; a key filters the names and swatch names again.
class LibraryModel : public QAbstractListModel {
public:
    explicit LibraryModel(const std::vector<Folder>& folders, QObject* parent)
        : QAbstractListModel(parent), m_folders(folders)
    {
        setSearch({});
    }

    void setSearch(const QString& text)
    {
        beginResetModel();
        m_rows.clear();
        for (const Folder& folder : m_folders) {
            bool header = false;
            for (const Palette& palette : folder.palettes) {
                if (!text.isEmpty() && !palette.searched.contains(text, Qt::CaseInsensitive))
                    continue;
                if (!std::exchange(header, true))
                    m_rows.push_back({&folder, nullptr});
                m_rows.push_back({&folder, &palette});
            }
        }
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(m_rows.size()) || role != Qt::DisplayRole)
            return {};
        const Row& row = m_rows[std::size_t(index.row())];
        return row.palette ? row.palette->name : row.folder->nickname;
    }

    const Palette* palette(int row) const { return m_rows[std::size_t(row)].palette; }

private:
    struct Row {
        const Folder* folder;
        const Palette* palette; // none for the folder's heading
    };
    const std::vector<Folder>& m_folders;
    std::vector<Row> m_rows;
};

// The stock delegate, with the palette's swatches in a strip beside its name.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(const LibraryModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    // Known heights, as the program's rows have: no text measured for them.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {option.rect.width(), m_model->palette(index.row()) ? 54 : 28};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const Palette* palette = m_model->palette(index.row());
        if (!palette || palette->colours.isEmpty())
            return;
        const QRectF strip(option.rect.right() - 232.0, option.rect.top() + 10.0, 224.0,
                           option.rect.height() - 20.0);
        const double width = strip.width() / double(palette->colours.size());
        for (qsizetype i = 0; i < palette->colours.size(); ++i)
            painter->fillRect(QRectF(strip.left() + double(i) * width, strip.top(), width, strip.height()),
                              palette->colours.at(i));
    }

private:
    const LibraryModel* m_model;
};

// The program's first window, as widget_window.cpp shows it: the Library is
// opened once a window is up, with Qt's painting and the faces warm.
QMainWindow* firstWindow()
{
    auto* window = new QMainWindow;
    auto* bar = new QMenuBar(window);
    auto* content = new QWidget(window);
    int placed = 0;
    for (const FirstWindowText::Run& run : FirstWindowText::runs) {
        QFont font;
        font.fromString(QLatin1StringView(run.font));
        if (run.inMenuBar) {
            font.setUnderline(false);
            bar->setFont(font);
            continue;
        }
        auto* label = new QLabel(QString::fromUtf16(run.text), content);
        label->setFont(font);
        label->move(12 + placed / 20 * 250, 6 + placed % 20 * 22);
        ++placed;
    }
    for (const char16_t* title : FirstWindowText::menuTitles)
        bar->addMenu(QString::fromUtf16(title));
    window->setMenuBar(bar);
    window->setCentralWidget(content);
    window->resize(517, 498);
    window->show();
    return window;
}

// The window: a search field over the list of folders and palettes.
QWidget* openWindow(const std::vector<Folder>& folders, QSize size)
{
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Palette Library"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* field = new QLineEdit(window);
    QFont fieldFont(QStringLiteral("IBM Plex Sans"));
    fieldFont.setPixelSize(12);
    field->setFont(fieldFont);
    int count = 0;
    for (const Folder& folder : folders)
        count += int(folder.palettes.size());
    field->setPlaceholderText(QStringLiteral("Search %1 palettes, a swatch name, or a colour").arg(count));
    layout->addWidget(field);

    auto* model = new LibraryModel(folders, window);
    QObject::connect(field, &QLineEdit::textChanged, model, &LibraryModel::setSearch);
    auto* list = new QListView(window);
    list->setFont(fieldFont);
    list->setItemDelegate(new RowDelegate(model, list));
    list->setFocusPolicy(Qt::NoFocus);
    list->setModel(model);
    layout->addWidget(list);

    window->setFixedWidth(size.width());
    window->resize(size);
    window->show();
    window->activateWindow();
    field->setFocus();
    return window;
}

void BM_StockLibraryWindowFromColdStart(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        state.SkipWithError(
            "needs an X server: run with QT_QPA_PLATFORM=xcb on Xvfb, as scripts/bench.sh does");
        return;
    }
    Hands keyboard;
    if (!keyboard.ready()) {
        state.SkipWithError("the X server has no XTEST extension");
        return;
    }
    QApplication::setCursorFlashTime(0);
    // The program's faces, registered at its start as the program does.
    for (const char* file :
         {"IBMPlexSans-Variable.ttf", "IBMPlexSans-Medium.ttf", "IBMPlexMono-Regular.ttf",
          "IBMPlexMono-Medium.ttf", "IBMPlexMono-SemiBold.ttf", "ZenOldMincho-Regular.ttf"})
        QFontDatabase::addApplicationFont(QStringLiteral(TAVELO_FONT_DIR "/") + QLatin1StringView(file));
    const std::vector<Folder> folders = library();
    firstWindow(); // never closed, as the program's stays open
    // As in bench_librarywindow: the keyboard switched to XTEST's before the
    // timing, and the start left to settle.
    keyboard.tap(0xffe1); // XK_Shift_L
    keyboard.moveTo(QPoint(0, 0)); // the pointer away from the window, as there
    keyboard.roundTrip();
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QString word = QStringLiteral("lagoon");
    QList<std::uint8_t> codes;
    for (const QChar letter : word)
        codes.append(keyboard.keycode(xcb_keysym_t(letter.unicode())));
    Watch watch(QStringLiteral("Palette Library"));
    qApp->installEventFilter(&watch);
    // The size the program's Library window opens at, here.
    const QSize size(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        PHASE_START();
        QElapsedTimer since;
        since.start();
        const double opening = processCpuMs();
        QWidget* window = openWindow(folders, size);
        const Change open = untilSettled(watch, opening, 0, 0, since);
        PHASE_END("open");
        state.counters["open_cpu_ms"] = open.cpuMs;
        state.counters["open_faults"] = double(open.faults);
        state.counters["open_frames"] = open.frames;
        state.counters["open_unchanged_frames"] = open.unchanged;
        auto* field = window->findChild<QLineEdit*>();
        if (!field || !field->hasFocus() || !window->isActiveWindow()) {
            state.SkipWithError("the search field does not hold the keyboard");
            return;
        }
        {
            QEventLoop idle;
            QTimer::singleShot(500, &idle, &QEventLoop::quit);
            idle.exec();
        }
        PHASE_END("idle");
        double first = 0;
        long firstFaults = 0;
        double slowest = 0;
        double later = 0;
        for (qsizetype i = 0; i < word.size(); ++i) {
            const double typing = processCpuMs();
            const int paints = watch.paints;
            const int framesBefore = watch.frames;
            QElapsedTimer pressed;
            pressed.start();
            keyboard.tapCode(codes[i]);
            keyboard.roundTrip();
            const Change key = untilSettled(watch, typing, paints, framesBefore, pressed);
            PHASE_END(i == 0 ? "first key" : "later key");
            if (i == 0) {
                first = key.cpuMs;
                firstFaults = key.faults;
            } else {
                later += key.cpuMs;
            }
            slowest = std::max(slowest, key.cpuMs);
        }
        if (field->text() != word) {
            state.SkipWithError("the keys did not reach the search field");
            return;
        }
        state.counters["first_key_cpu_ms"] = first;
        state.counters["first_key_faults"] = double(firstFaults);
        state.counters["later_key_cpu_ms"] = later / double(word.size() - 1);
        state.counters["slowest_key_cpu_ms"] = slowest;
        window->close();
    }
    qApp->removeEventFilter(&watch);
}
BENCHMARK(BM_StockLibraryWindowFromColdStart)->Args({452, 661})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
