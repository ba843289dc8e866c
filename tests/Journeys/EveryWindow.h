#pragma once

// One window of every kind, open at once with realistic content, made through
// the program's own wiring: the workspace in palette mode (named swatches,
// among them a long name and a non-Latin one, a row open), the same palette
// shown as tiles, the workspace in a harmony
// (a band open), a torn-off card, the Bench with cards, Contrast with a pair
// chosen (its pair view shows the reading in words), the Library
// with a palette's preview open, Settings, Keyboard Shortcuts, About,
// Acknowledgements, a picture window and the tray panel; where asked, a
// notice in the palette workspace, and a question (whileAsked). The windows
// come back by kind, so that a journey can measure them, and `lookOf` says
// what a window shows: its size and every text item's font size and rectangle.
//
// Use from a Journey fixture, after start(): the application must be running.
#include "App/MenuBarPanel.h"
#include "App/TaveloApp.h"
#include "App/TrayPanel.h"
#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Model/HarmonyMode.h"
#include "Services/PaletteLocation.h"
#include "Services/Toasts.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Settings/SettingsTab.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Text/KeyCaps.h"
#include "Views/Kit/Seams/TearOff.h"
#include "Views/Kit/Text/SelectableText.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Text/WrappedText.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Views/Kit/Windows/WindowNumber.h"
#include "Views/Library/LibraryList.h"
#include "Views/Library/LibraryView.h"
#include "Views/Library/Peek.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/WindowRegistry.h"
#include "Workspace/AppState.h"
#include "Workspace/Workspaces.h"

#include "RealInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace EveryWindow {

enum class Kind {
    paletteWorkspace,
    tilesWorkspace,
    harmonyWorkspace,
    card,
    bench,
    contrast,
    library,
    settings,
    shortcuts,
    about,
    acknowledgements,
    picture,
    pictureWorkspace,
    tray,
    // Asked only while whileAsked() runs: not among allKinds().
    question,
};

inline const char* nameOf(Kind kind)
{
    switch (kind) {
    case Kind::paletteWorkspace: return "palette workspace";
    case Kind::tilesWorkspace: return "palette workspace as tiles";
    case Kind::harmonyWorkspace: return "harmony workspace";
    case Kind::card: return "card";
    case Kind::bench: return "Bench";
    case Kind::contrast: return "Contrast";
    case Kind::library: return "Library";
    case Kind::settings: return "Settings";
    case Kind::shortcuts: return "Keyboard Shortcuts";
    case Kind::about: return "About";
    case Kind::acknowledgements: return "Acknowledgements";
    case Kind::picture: return "picture";
    case Kind::pictureWorkspace: return "workspace of the picture";
    case Kind::tray: return "tray panel";
    case Kind::question: return "question";
    }
    return "?";
}

inline const std::vector<Kind>& allKinds()
{
    static const std::vector<Kind> kinds{Kind::paletteWorkspace, Kind::tilesWorkspace, Kind::harmonyWorkspace,
                                         Kind::card,             Kind::bench,          Kind::contrast,
                                         Kind::library,          Kind::settings,       Kind::shortcuts,
                                         Kind::about,            Kind::acknowledgements, Kind::picture,
                                         Kind::pictureWorkspace, Kind::tray};
    return kinds;
}

struct Options {
    // Swatches of the palette workspace; the first ones carry names (a long
    // one and a non-Latin one among them).
    int swatches = 8;
    // Colours in the recent list (the tray panel's rows); 12 at most are kept.
    int recents = 5;
    // Columns on the Bench, colours on the Contrast board.
    int benchCards = 3;
    int contrastColours = 4;
    // Palette files the Library lists (the first one's preview is opened).
    int libraryPalettes = 3;
    // The size the workspace windows are opened at.
    QSize workspaceSize{464, 900};
    // A notice with an action in the palette workspace, staying until the windows go.
    bool notice = false;
    // Which kinds to open; all by default.
    std::vector<Kind> kinds = allKinds();
};

// A notice shown for the windows: dismissed when they go.
struct ShownNotice {
    std::optional<qint64> id;
    ShownNotice() = default;
    ShownNotice(ShownNotice&& other) noexcept : id(std::exchange(other.id, std::nullopt)) {}
    ShownNotice& operator=(ShownNotice&& other) noexcept
    {
        dismiss();
        id = std::exchange(other.id, std::nullopt);
        return *this;
    }
    ~ShownNotice() { dismiss(); }
    void dismiss()
    {
        if (id && Toasts::shared().current() && Toasts::shared().current()->id == *id)
            Toasts::shared().dismiss();
        id.reset();
    }
};

// The windows opened, by kind, and what they were opened for.
struct Windows {
    QMap<Kind, QPointer<QWidget>> byKind;
    AppState* palette = nullptr;
    AppState* tiles = nullptr;
    AppState* harmony = nullptr;
    AppState* pictured = nullptr;
    // The tray panel made here where the desktop has no tray (offscreen).
    std::unique_ptr<TrayPanel> ownTray;
    // The palette files the Library reads.
    std::unique_ptr<QTemporaryDir> folder;
    // The notice shown, gone with the windows.
    ShownNotice notice;

    [[nodiscard]] QWidget* window(Kind kind) const { return byKind.value(kind); }
    Windows() = default;
    Windows(Windows&&) = default;
    Windows& operator=(Windows&&) = default;
    ~Windows()
    {
        // The tray panel's popup is a window of its own; it goes with the helper.
        if (ownTray)
            ownTray->closePanel();
    }
};

// A colour of a spread far apart from its neighbours.
inline TvColor spreadColour(int i, int of)
{
    const QColor c = QColor::fromHsvF(std::fmod(i * 0.618034, 1.0), 0.35 + 0.5 * ((i * 7) % 11) / 10.0,
                                      0.4 + 0.55 * ((i * 5) % 13) / 12.0);
    (void)of;
    return TvColor(c.redF(), c.greenF(), c.blueF());
}

inline QString swatchName(int i)
{
    static const QStringList names{
        QStringLiteral("Harbour Fog"),
        QStringLiteral("The long grey-green of the northern sea before a storm comes in from the west"),
        QStringLiteral("群青色"),
        QStringLiteral("Terracotta"),
        QStringLiteral("Ночная синева"),
    };
    return i < names.size() ? names[int(i)] : QString();
}

namespace detail {

inline void waitFor(const std::function<bool()>& done, int ms = 3000)
{
    (void)QTest::qWaitFor(done, ms);
    RealInput::pump();
}

inline void activate(QWidget* window)
{
    if (!window)
        return;
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window, 1000);
    RealInput::pump();
}

inline QWidget* waitForScene(const QString& scene)
{
    QWidget* found = nullptr;
    waitFor([&] {
        found = WindowRegistry::shared().find(scene);
        return found && found->isVisible();
    });
    return found;
}

inline QWidget* openWorkspace(TaveloApp& app, AppState*& out, QSize size,
                              const std::function<void(AppState&)>& prepare)
{
    const QUuid id = QUuid::createUuid();
    AppState& state = Workspaces::shared().stateFor(id);
    prepare(state);
    QWidget* window = app.openWindow(Scenes::main, id);
    if (!window)
        return nullptr;
    window->resize(size);
    window->show();
    activate(window);
    out = &state;
    return window;
}

inline void writePalette(const QString& path, int index, int count)
{
    QByteArray text = "GIMP Palette\nName: x\n#\n";
    for (int i = 0; i < count; ++i) {
        const TvColor c = spreadColour(index * 31 + i, count);
        text += QByteArray::number(int(std::lround(c.r * 255))) + ' ' +
                QByteArray::number(int(std::lround(c.g * 255))) + ' ' +
                QByteArray::number(int(std::lround(c.b * 255))) + " c" + QByteArray::number(i) + '\n';
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text);
        (void)file.commit();
    }
}

inline QWidget* openLibrary(Windows& out, const Options& options)
{
    out.folder = std::make_unique<QTemporaryDir>();
    if (!out.folder->isValid())
        return nullptr;
    static const char* names[] = {"Coastline", "Autumn orchard", "Studio neutrals", "Night market", "Alpine"};
    const int count = std::clamp(options.libraryPalettes, 1, 5);
    for (int i = 0; i < count; ++i)
        writePalette(out.folder->filePath(QString::fromLatin1(names[i]) + QStringLiteral(".gpl")), i, 6 + 7 * i);
    PaletteLocation location;
    location.nickname = QStringLiteral("Studio");
    location.path = out.folder->path();
    Preferences::shared().setPaletteLocations({location});
    Preferences::shared().rescanPalettes();
    waitFor([count] { return Preferences::shared().availablePalettes().size() >= count; }, 5000);
    Preferences::shared().openLibraryWindow();
    QWidget* window = waitForScene(Scenes::library);
    if (!window)
        return nullptr;
    activate(window);
    // The first palette's preview, opened by a click on its row.
    if (auto* view = window->findChild<LibraryView*>()) {
        LibraryList* list = view->list();
        for (const LibraryList::Item& item : list->items()) {
            if (item.kind != LibraryList::Item::Kind::row)
                continue;
            const QRect row = item.rect.toRect().translated(0, -list->verticalScrollBar()->value());
            RealInput::click(list->viewport(), QPointF(row.center()));
            break;
        }
        waitFor([list] { return list->peek() && list->peek()->isVisible(); }, 2000);
    }
    return window;
}

inline QWidget* openPicture(TaveloApp& app, Windows& out, const Options& options)
{
    if (!out.folder)
        out.folder = std::make_unique<QTemporaryDir>();
    const QString path = out.folder->filePath(QStringLiteral("harbour at dusk.png"));
    QImage image(320, 200, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        for (int band = 0; band < 8; ++band) {
            const TvColor c = spreadColour(band * 3, 8);
            painter.fillRect(QRect(band * 40, 0, 40, 200), QColor::fromRgbF(float(c.r), float(c.g), float(c.b)));
        }
    }
    if (!image.save(path))
        return nullptr;
    QWidget* workspace = openWorkspace(app, out.pictured, options.workspaceSize,
                                       [](AppState& s) { s.setMode(HarmonyMode::paletteBuilder); });
    if (!workspace)
        return nullptr;
    out.pictured->loadImage(QUrl::fromLocalFile(path));
    AppState* state = out.pictured;
    waitFor([state] { return state->imageSource().has_value(); }, 5000);
    if (Preferences::shared().openPictureWindow)
        Preferences::shared().openPictureWindow(state->id());
    QWidget* found = nullptr;
    waitFor([&] {
        found = WindowRegistry::shared().find(Scenes::picture, state->id());
        return found && found->isVisible();
    });
    return found;
}

inline QWidget* openTray(TaveloApp& app, Windows& out)
{
    TrayPanel* tray = app.tray();
    if (!tray) {
        out.ownTray = std::make_unique<TrayPanel>();
        tray = out.ownTray.get();
    }
    if (!tray->popup()->isVisible())
        tray->toggle();
    waitFor([tray] { return tray->popup()->isVisible(); }, 2000);
    return tray->popup();
}

} // namespace detail

// Shows one of the Contrast window's views.
inline void showContrast(ContrastBoard::Mode mode)
{
    ContrastBoard::shared().setMode(mode);
    RealInput::pump(8);
}

// Shows one of the Settings window's panes.
inline void showSettings(SettingsTab tab)
{
    Preferences::shared().setSettingsTab(tab);
    RealInput::pump(8);
}

// Opens the windows `options` asks for, each made as a user's action makes it.
inline Windows open(TaveloApp& app, const Options& options = {})
{
    Windows out;
    auto& preferences = Preferences::shared();
    const auto wants = [&options](Kind kind) {
        return std::find(options.kinds.begin(), options.kinds.end(), kind) != options.kinds.end();
    };
    const auto put = [&out](Kind kind, QWidget* window) {
        if (window)
            out.byKind.insert(kind, window);
    };

    QList<TvColor> recents;
    for (int i = 0; i < options.recents; ++i)
        recents.append(spreadColour(100 + i, options.recents));
    preferences.setRecents(recents);

    const int count = std::max(options.swatches, 1);
    // The named palette, shown as `display` whatever view an earlier window was left in.
    const auto named = [count](AppState::PaletteDisplay display) {
        return [count, display](AppState& s) {
            std::vector<TvColor> colours;
            for (int i = 0; i < count; ++i)
                colours.push_back(spreadColour(i, count));
            s.setCustomPalette(colours);
            s.resetPaletteSwatchIDs();
            s.setMode(HarmonyMode::paletteBuilder);
            s.setPaletteDisplay(display);
            for (int i = 0; i < std::min(count, 5); ++i)
                s.renameSwatch(i, swatchName(i));
        };
    };
    if (wants(Kind::paletteWorkspace) || wants(Kind::card)) {
        // The window the launch opened holds the palette: no window stands empty.
        QWidget* launched = nullptr;
        const std::vector<AppState*> registered = Workspaces::shared().registeredInOrder();
        if (!registered.empty() && registered.front()->customPalette().empty())
            launched = Scenes::windowOf(*registered.front());
        if (launched && launched->isVisible()) {
            out.palette = registered.front();
            named(AppState::PaletteDisplay::columns)(*out.palette);
            launched->resize(options.workspaceSize);
            detail::activate(launched);
            put(Kind::paletteWorkspace, launched);
        } else {
            put(Kind::paletteWorkspace, detail::openWorkspace(app, out.palette, options.workspaceSize,
                                                              named(AppState::PaletteDisplay::columns)));
        }
        if (out.palette) {
            out.palette->setExpandedBands({0});
            QTest::qWait(300); // the row grows open
            RealInput::pump();
        }
    }
    if (wants(Kind::tilesWorkspace))
        put(Kind::tilesWorkspace, detail::openWorkspace(app, out.tiles, options.workspaceSize,
                                                        named(AppState::PaletteDisplay::tiles)));
    if (wants(Kind::harmonyWorkspace)) {
        put(Kind::harmonyWorkspace,
            detail::openWorkspace(app, out.harmony, options.workspaceSize, [](AppState& s) {
                s.setMode(HarmonyMode::ramp);
                s.setFirst(TvColor(0.85, 0.3, 0.2));
                s.setLast(TvColor(0.15, 0.25, 0.7));
            }));
        if (out.harmony) {
            out.harmony->setExpandedBands({1});
            QTest::qWait(300);
            RealInput::pump();
        }
    }
    if (wants(Kind::card)) {
        const QList<QWidget*> before = WindowRegistry::shared().windows(Scenes::card);
        TearOff::Request request{spreadColour(0, 1), {}, {}, {}};
        if (out.palette)
            request.workspace = out.palette->id();
        TearOff::open()(request);
        QWidget* card = nullptr;
        detail::waitFor([&] {
            for (QWidget* w : WindowRegistry::shared().windows(Scenes::card))
                if (!before.contains(w) && w->isVisible())
                    card = w;
            return card != nullptr;
        });
        put(Kind::card, card);
    }
    if (wants(Kind::bench)) {
        Bench& bench = Bench::shared();
        bench.setBenchWells({});
        bench.setBenchColumns({});
        for (int i = 0; i < options.benchCards; ++i)
            bench.addStagedToBench(spreadColour(40 + i, options.benchCards));
        preferences.openBenchWindow();
        put(Kind::bench, detail::waitForScene(Scenes::bench));
    }
    if (wants(Kind::contrast)) {
        QList<ContrastBoard::Entry> entries;
        for (int i = 0; i < options.contrastColours; ++i)
            entries.append({QUuid::createUuid(), i % 2 ? spreadColour(60 + i, 4) : TvColor(i ? 0.1 : 0.98, 0.1, 0.12),
                            i == 1 ? std::optional<QString>(swatchName(1)) : std::nullopt});
        ContrastBoard::shared().setEntries(entries);
        // A pair chosen, so that the pair view shows its reading.
        if (entries.size() >= 2) {
            ContrastBoard::shared().setTextID(entries[0].id);
            ContrastBoard::shared().setGroundID(entries[1].id);
        }
        preferences.openContrastWindow();
        put(Kind::contrast, detail::waitForScene(Scenes::contrast));
    }
    if (wants(Kind::library))
        put(Kind::library, detail::openLibrary(out, options));
    if (wants(Kind::settings)) {
        preferences.openSettingsWindow();
        put(Kind::settings, detail::waitForScene(Scenes::settings));
    }
    if (wants(Kind::shortcuts)) {
        preferences.openShortcutsWindow();
        put(Kind::shortcuts, detail::waitForScene(Scenes::shortcuts));
    }
    if (wants(Kind::about)) {
        preferences.openAboutWindow();
        put(Kind::about, detail::waitForScene(Scenes::about));
    }
    if (wants(Kind::acknowledgements)) {
        preferences.openAcknowledgementsWindow();
        put(Kind::acknowledgements, detail::waitForScene(Scenes::acknowledgements));
    }
    if (wants(Kind::picture) || wants(Kind::pictureWorkspace)) {
        put(Kind::picture, detail::openPicture(app, out, options));
        if (out.pictured)
            put(Kind::pictureWorkspace, Scenes::windowOf(*out.pictured));
    }
    if (options.notice && out.palette) {
        // As removing swatches tells it, held as long as the windows are open.
        Toasts::shared().show(QStringLiteral("Removed 3 swatches from the palette"), 24 * 3600.0,
                              Toasts::Action{QStringLiteral("Undo"), [] {}},
                              WindowNumber::of(out.byKind.value(Kind::paletteWorkspace)));
        if (Toasts::shared().current())
            out.notice.id = Toasts::shared().current()->id;
    }
    // Last: the panel is a popup, which closes when another window comes forward.
    if (wants(Kind::tray))
        put(Kind::tray, detail::openTray(app, out));
    RealInput::pump(8);
    return out;
}

// What a window shows, as far as the type size reaches it: the window's size
// and each visible text item (its kind, text, font size in layout points where
// it has one, and rectangle in the window), sorted, so that two looks compare whole.
struct Look {
    QSize size;
    QStringList items;
    friend bool operator==(const Look&, const Look&) = default;
};

namespace detail {

inline QString describe(const QWidget* widget, const QWidget* window, const QString& text, const QFont* font)
{
    const QRect r(widget->mapTo(window, QPoint(0, 0)), widget->size());
    QString line = QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" \"") +
                   text.left(40) + QStringLiteral("\"");
    if (font)
        line += QStringLiteral(" %1pt").arg(Typeface::layoutSize(*font), 0, 'f', 2);
    line += QStringLiteral(" @%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return line;
}

} // namespace detail

inline Look lookOf(QWidget* window)
{
    RealInput::pump();
    Look look;
    if (!window)
        return look;
    look.size = window->size();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        if (auto* line = qobject_cast<TextLine*>(w))
            look.items.append(detail::describe(w, window, line->text(), &line->textFont()));
        // Wrapped text and key caps keep their fonts: the rectangle tells their size.
        else if (auto* wrapped = qobject_cast<WrappedText*>(w))
            look.items.append(detail::describe(w, window, wrapped->text(), nullptr));
        else if (auto* caps = qobject_cast<KeyCaps*>(w))
            look.items.append(detail::describe(w, window, caps->text(), nullptr));
        // A notice draws its lines: the strip's height tells their size.
        else if (auto* notice = qobject_cast<ToastStrip*>(w))
            look.items.append(detail::describe(w, window, notice->shownLines().join(u'|'), nullptr));
        else if (auto* glyph = qobject_cast<GlyphButton*>(w))
            look.items.append(detail::describe(w, window, glyph->glyphText(), &glyph->glyphFont()));
        else if (auto* label = qobject_cast<QLabel*>(w))
            look.items.append(detail::describe(w, window, label->text(), &label->font()));
        else if (auto* selectable = qobject_cast<SelectableText*>(w))
            look.items.append(detail::describe(w, window, selectable->text(), &selectable->textFont()));
        else if (auto* field = qobject_cast<QLineEdit*>(w))
            look.items.append(detail::describe(w, window, field->text(), &field->font()));
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            look.items.append(detail::describe(w, window, button->text(), &button->font()));
        else if (w->testAttribute(Qt::WA_SetFont))
            look.items.append(detail::describe(w, window, QString(), &w->font()));
    }
    look.items.sort();
    return look;
}

// What a window shows, as far as the theme reaches it: each visible text item
// (its kind, text and place) with the ink it is drawn in and the ground under
// its corner as the window draws it, sorted, so that two windows compare whole.
inline QStringList inksOf(QWidget* window)
{
    RealInput::pump();
    QStringList out;
    if (!window)
        return out;
    const QImage drawn = window->grab().toImage();
    const double ratio = drawn.devicePixelRatio();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window || w->width() <= 0)
            continue;
        QColor ink;
        QString text;
        if (auto* line = qobject_cast<TextLine*>(w)) {
            ink = line->colour();
            text = line->text();
        } else if (auto* selectable = qobject_cast<SelectableText*>(w)) {
            ink = selectable->colour();
            text = selectable->text();
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            ink = label->palette().color(label->foregroundRole());
            text = label->text();
        } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
            ink = field->palette().color(QPalette::Text);
            text = field->text();
        } else if (auto* notice = qobject_cast<ToastStrip*>(w)) {
            // Its card, in the bottom padding under the lines, as drawn.
            const QPoint in = notice->mapTo(window, QPoint(notice->width() / 2, notice->height() - 11));
            const QPoint at(int(in.x() * ratio), int(in.y() * ratio));
            out.append(detail::describe(w, window, notice->shownMessage(), nullptr) + QStringLiteral(" card ") +
                       (drawn.rect().contains(at) ? drawn.pixelColor(at) : QColor()).name(QColor::HexArgb));
            continue;
        } else {
            continue;
        }
        // The ground where the item shows, if it shows anywhere (a list may hide it).
        const QRegion shows = w->visibleRegion();
        QColor ground;
        if (!shows.isEmpty()) {
            const QPoint corner = w->mapTo(window, shows.boundingRect().topLeft());
            const QPoint at(int(corner.x() * ratio), int(corner.y() * ratio));
            if (drawn.rect().contains(at))
                ground = drawn.pixelColor(at);
        }
        out.append(detail::describe(w, window, text, nullptr) + QStringLiteral(" ink ") +
                   ink.name(QColor::HexArgb) + QStringLiteral(" on ") + ground.name(QColor::HexArgb));
    }
    out.sort();
    return out;
}

// Runs `during` while the program asks whether to quit with the palette
// workspace's changes unsaved, as Quit in the tray panel asks it with every
// window open; the question is among `windows` (Kind::question) meanwhile.
// Cancel then answers it and every window stays. False when no question came.
inline bool whileAsked(TaveloApp& app, Windows& windows, const std::function<void()>& during)
{
    TrayPanel* tray = app.tray() ? app.tray() : windows.ownTray.get();
    if (!tray || !windows.palette)
        return false;
    if (!tray->popup()->isVisible())
        tray->toggle();
    QWidget* quit = tray->panel() ? tray->panel()->row(QStringLiteral("quit")) : nullptr;
    if (!quit)
        return false;
    // A launch that opens clean asks about unsaved changes at a quit.
    auto& preferences = Preferences::shared();
    const QString opens = preferences.opensWith();
    preferences.setOpensWith(QStringLiteral("clean"));
    windows.palette->setPaletteIsDirty(true);
    // The row is scrolled to for the click, and the panel back where it was
    // while the question is asked: the sweep compares it unscrolled.
    QList<std::pair<QPointer<QScrollBar>, int>> scrolled;
    for (QWidget* up = quit->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up))
            scrolled.append({area->verticalScrollBar(), area->verticalScrollBar()->value()});
    bool asked = false;
    bool answered = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        watch.stop();
        asked = true;
        for (const auto& [bar, value] : scrolled)
            if (bar)
                bar->setValue(value);
        windows.byKind.insert(Kind::question, box);
        RealInput::pump();
        during();
        windows.byKind.remove(Kind::question);
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("Cancel"))
                QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                                  RealInput::inWindow(button, QPointF(button->rect().center())));
        answered = true;
    });
    watch.start();
    RealInput::reveal(quit);
    RealInput::click(quit, QPointF(quit->rect().center()));
    (void)QTest::qWaitFor([&] { return answered && !QApplication::activeModalWidget(); }, 3000);
    RealInput::pump();
    windows.palette->setPaletteIsDirty(false);
    preferences.setOpensWith(opens);
    return asked;
}

// The scenes the program declares that none of `windows` was opened for.
inline QStringList scenesNotOpened(const Windows& windows)
{
    QStringList out;
    for (const QString& scene : WindowRegistry::shared().declared()) {
        bool opened = false;
        for (const QPointer<QWidget>& window : windows.byKind)
            opened = opened || (window && WindowRegistry::sceneOf(window) == scene);
        if (!opened)
            out.append(scene);
    }
    out.sort();
    return out;
}

// The windows on screen that are none of `windows` (menus and tips aside).
inline QStringList windowsNotSwept(const Windows& windows)
{
    QStringList out;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (!window->isVisible() || type == Qt::Popup || type == Qt::ToolTip)
            continue;
        bool swept = false;
        for (const QPointer<QWidget>& kept : windows.byKind)
            swept = swept || kept == window;
        if (!swept)
            out.append(QString::fromLatin1(window->metaObject()->className()) + QStringLiteral(" \"") +
                       window->windowTitle() + u'"');
    }
    return out;
}

// The items of `a` not in `b`, for a readable failure.
inline QStringList missingFrom(const Look& a, const Look& b)
{
    QStringList out;
    QStringList rest = b.items;
    for (const QString& item : a.items) {
        if (!rest.removeOne(item))
            out.append(item);
    }
    return out;
}

} // namespace EveryWindow
