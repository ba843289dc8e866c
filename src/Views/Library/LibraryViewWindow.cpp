// The library window's root view: its state, the derivation on every input
// change, the stacking of its parts, the keys, the published capabilities
// and the cache warming.
#include "Views/Library/LibraryView.h"

#include "Model/ColorProfiles.h"
#include "Platform/Scheduler.h"
#include "Services/PaletteCache.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Motion/OpacityEffect.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Library/FixedWidthWindow.h"
#include "Views/Library/LibraryEntryMenu.h"
#include "Views/Library/LibraryIndex.h"
#include "Views/Library/LibraryList.h"
#include "Views/Library/LibraryMatchRow.h"
#include "Views/Library/LibrarySearchRow.h"
#include "Views/Library/LibraryTilePane.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/Scenes.h"
#include "Workspace/AppState.h"
#include "Workspace/CurrentWorkspace.h"
#include "Workspace/Workspaces.h"
#include "Model/ColorFormat.h"
#include "Views/Kit/Drops/ColourDropReader.h"
#include "Views/Kit/Swatches/SwatchDrag.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Runs `work` once, when `watched` has painted nothing for a tenth of a
// second: the window's opening frames are out, and a user who waits for the
// window before typing has not typed yet. Waiting half a second put the work
// just where that user's first key lands: a letter typed 500 ms after the
// window appears shows in 4.7 ms, 9.1 ms with the longer wait (slowest 6.8
// and 24.7 ms; bench_startup's BM_LibraryFirstLetter/500).
class OnceStill : public QObject {
public:
    OnceStill(QWidget* watched, std::function<void()> work) : QObject(watched), m_work(std::move(work))
    {
        m_still.setSingleShot(true);
        m_still.setInterval(100);
        connect(&m_still, &QTimer::timeout, this, [this] {
            m_work();
            deleteLater();
        });
        watched->installEventFilter(this);
        m_still.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_still.start();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_work;
    QTimer m_still;
};

} // namespace

LibraryView::LibraryView(ShellWindow* window, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
{
    setFocusPolicy(Qt::StrongFocus);
    // The height's minimum is the hint's (below): 300 pt, or what the rows
    // need when they need more, so the footer is never cut off.
    setMinimumWidth(fixedWidth);
    setMaximumWidth(fixedWidth);
    m_inputs = LibraryDerivation::Inputs::current(m_search, m_opened);
    m_index = new LibraryIndex(this);
    m_groups = m_index->matches(m_inputs);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    buildHeader();
    stack->addWidget(m_header);
    m_searchRow = new LibrarySearchRow(*this, this);
    stack->addWidget(m_searchRow);
    m_matchRow = new LibraryMatchRow(*this, this);
    stack->addWidget(m_matchRow);
    m_list = new LibraryList(*this, this);
    // Once the list has painted nothing for a while after the window opens,
    // what the first key would read first: each palette's search text, the
    // face the field sets its text in and the Load button's font; and the
    // room its rows would take.
    new OnceStill(m_list->viewport(), [this] {
        m_index->prepareSearch();
        Typeface::prepareFaces(searchField()->font());
        static_cast<void>(LibraryList::loadButton(QRectF()));
        m_list->takeRoomForEveryPalette();
    });
    stack->addWidget(m_list, 1);
    m_tilePaneHost = new QWidget(this);
    m_tilePaneHost->hide();
    m_tilePane = new LibraryTilePane([this]() -> AppState& { return state(); }, m_tilePaneHost);
    m_tilePane->hide();
    m_tilePaneFade = new OpacityEffect(m_tilePaneHost);
    m_tilePaneFade->setEnabled(false);
    m_tilePaneHost->setGraphicsEffect(m_tilePaneFade);
    m_tilePaneMotion = new QVariantAnimation(this);
    m_tilePaneMotion->setDuration(int(LibraryList::motionSeconds * 1000));
    m_tilePaneMotion->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_tilePaneMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double f = value.toDouble();
        m_tilePaneFade->setOpacity(f);
        m_tilePaneHost->setFixedHeight(int(std::lround(m_tilePane->height() * f)));
    });
    connect(m_tilePaneMotion, &QVariantAnimation::finished, this, [this] { placeTilePane(false); });
    stack->addWidget(m_tilePaneHost);
    buildFooter();
    stack->addWidget(m_footer);
    if (m_window) {
        if (ToastStrip* strip = m_window->noticeStrip()) {
            strip->placeAbove(m_footer);
            strip->raise();
        }
        connect(m_window, &ShellWindow::becameKey, this, [this] { focusSearch(); });
    }

    // Changes of the library's inputs are taken together, once per turn.
    m_redraw = new QTimer(this);
    m_redraw->setSingleShot(true);
    m_redraw->setInterval(0);
    connect(m_redraw, &QTimer::timeout, this, [this] { rederive(); });
    const auto later = [this] { m_redraw->start(); };
    auto& p = Preferences::shared();
    for (auto signal : {&Preferences::availablePalettesChanged, &Preferences::paletteLocationsChanged,
                        &Preferences::librarySortByNameChanged, &Preferences::librarySortByDateChanged,
                        &Preferences::librarySortAscendingChanged, &Preferences::libraryMatchChanged,
                        &Preferences::libraryCollapsedChanged, &Preferences::libraryExpandedChanged,
                        &Preferences::libraryTilesChanged, &Preferences::colourCodesChanged})
        connect(&p, signal, this, later);
    connect(&p, &Preferences::availablePalettesChanged, this, [this] { warm(); });
    // Emptied (a rescan, a palette written): the rows and the peek read the
    // files again, and the warming starts over for the same listing.
    connect(&PaletteCache::shared(), &PaletteCache::cleared, this, [this] {
        m_warmedFor.clear();
        warm();
        m_redraw->start();
    });
    connect(&PaletteCache::shared(), &PaletteCache::stored, this, [this] {
        // Newly read palettes may change what a search keeps or the size order.
        if (!m_redraw->isActive())
            QTimer::singleShot(50, this, [this] { m_redraw->start(); });
    });
    connect(&p, &Preferences::libraryFindRequestedChanged, this, [this] {
        if (!Preferences::shared().libraryFindRequested())
            return;
        Preferences::shared().setLibraryFindRequested(false);
        focusSearch();
        // A new search replaces the last one as soon as it is typed.
        searchField()->selectAll();
    });
    // A new type size reaches the open window: its rows and headings are
    // laid out again at the new sizes (each part sets its own fonts); the
    // piece at the top of the list stays there and an open palette in view.
    // The place is taken at the fonts step, before the layouts move anything.
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::fonts, [this] { m_typePlace = m_list->place(); });
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] {
        refreshParts();
        keepPlace(std::exchange(m_typePlace, std::nullopt));
    });
    // The loaded mark follows the front workspace and the palette it holds.
    const auto marks = [this] { m_list->viewport()->update(); };
    connect(&CurrentWorkspace::shared(), &CurrentWorkspace::idChanged, this, marks);
    for (auto signal : {&Workspaces::statesChanged, &Workspaces::orderChanged, &Workspaces::shownPalettesChanged})
        connect(&Workspaces::shared(), signal, this, marks);
    connect(qApp, &QApplication::focusChanged, this, [this] { publish(); });
    refreshParts();
    warm();
}

LibraryView::~LibraryView()
{
    // Focus moves while ~QWidget deletes the children, when this is no longer
    // a LibraryView: stop hearing of it first.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    m_warming.cancel();
}

// --- State -----------------------------------------------------------------------------

AppState& LibraryView::state() const
{
    return Scenes::frontWorkspace();
}

void LibraryView::setSearch(const QString& text)
{
    if (text == m_search)
        return;
    m_search = text;
    rederive();
}

void LibraryView::setOpened(const std::optional<QString>& id, Motion motion)
{
    if (id == m_opened)
        return;
    m_opened = id;
    m_inputs.opened = id;
    // Reduce motion is read at each change.
    m_easeNext = motion == Motion::eased && !ViewEnvironment::reduceMotion();
    if (m_easeNext)
        m_list->animateNextLayout();
    refreshParts();
    m_easeNext = false;
    m_list->revealOpened(LibraryList::Reveal::opening);
}

void LibraryView::toggleOpened(const PaletteStore::Entry& entry, Motion motion)
{
    setOpened(m_opened == entry.id() ? std::nullopt : std::optional<QString>(entry.id()), motion);
}

std::optional<LibraryView::Highlight> LibraryView::highlightOf(const PaletteStore::Entry& entry) const
{
    if (!m_searched)
        return std::nullopt;
    return LibraryDerivation::highlight(PaletteCache::shared().colors(entry), m_searched, match(),
                                        m_inputs.illuminant);
}

bool LibraryView::isLoaded(const PaletteStore::Entry& entry) const
{
    return state().currentPaletteName() == entry.name;
}

std::optional<PaletteStore::Entry> LibraryView::openedEntry() const
{
    return LibraryDerivation::openedEntry(m_groups, m_inputs);
}

QLineEdit* LibraryView::searchField() const
{
    return m_searchRow->field();
}

FrontCapabilities LibraryView::frontCapabilities() const
{
    FrontCapabilities front;
    front.isLibrary = true;
    front.libraryOpened = openedEntry();
    front.libraryTyping = searchField()->hasFocus();
    return front;
}

void LibraryView::publish()
{
    const FrontCapabilities now = frontCapabilities();
    if (now == m_published)
        return;
    m_published = now;
    emit frontCapabilitiesChanged();
}

void LibraryView::rederive()
{
    m_redraw->stop();
    const bool wasTiles = m_inputs.tiles;
    const std::optional<LibraryList::Place> place = m_list->place();
    m_inputs = LibraryDerivation::Inputs::current(m_search, m_opened);
    // The last groups go first (the list lays itself out again below): the
    // new ones, thousands of entries for a search, take their memory.
    m_groups.clear();
    m_list->letGoOfGroups();
    m_groups = m_index->matches(m_inputs);
    m_searched = LibraryDerivation::searchedColour(m_search);
    refreshParts();
    if (m_inputs.tiles != wasTiles)
        keepPlace(place);
    emit groupsChanged();
}

void LibraryView::keepPlace(const std::optional<LibraryList::Place>& place)
{
    if (place)
        m_list->keepPlace(*place);
    m_list->revealOpened(LibraryList::Reveal::again);
}

void LibraryView::refreshParts()
{
    m_searched = LibraryDerivation::searchedColour(m_search);
    m_searchRow->refresh();
    m_matchRow->setVisible(m_searched.has_value());
    // Hidden, its choice and texts are brought up to date when it next shows.
    if (m_searched)
        m_matchRow->refresh();
    else
        m_matchRow->refreshFonts();
    m_list->relayout();
    const auto opened = openedEntry();
    if (m_inputs.tiles && opened)
        m_tilePane->setEntry(*opened, highlightOf(*opened), match());
    placeTilePane(m_easeNext);
    publish();
}

void LibraryView::placeTilePane(bool eased)
{
    const bool wanted = m_inputs.tiles && openedEntry();
    const bool moving = m_tilePaneMotion->state() == QAbstractAnimation::Running;
    // Neither wanted nor on its way: the pane is left as it is, unmeasured.
    if (!wanted && !moving && m_tilePaneHost->isHidden() && m_tilePane->isHidden())
        return;
    const bool shown = !m_tilePaneHost->isHidden() && (!moving || m_tilePaneMotion->endValue().toDouble() > 0.5);
    const int full = m_tilePane->sizeHint().height();
    m_tilePane->setGeometry(0, 0, fixedWidth, full);
    if (wanted)
        m_tilePane->show();
    if (eased && wanted != shown) {
        // In from the bottom edge with a fade, or back out the same way.
        const double from = moving ? m_tilePaneMotion->currentValue().toDouble() : (wanted ? 0.0 : 1.0);
        m_tilePaneMotion->stop();
        m_tilePaneMotion->setStartValue(from);
        m_tilePaneMotion->setEndValue(wanted ? 1.0 : 0.0);
        m_tilePaneFade->setEnabled(true);
        m_tilePaneHost->show();
        m_tilePaneMotion->start();
        return;
    }
    if (moving && !eased && (m_tilePaneMotion->endValue().toDouble() > 0.5) == wanted)
        return; // already on its way there
    m_tilePaneMotion->stop();
    m_tilePaneFade->setEnabled(false);
    m_tilePaneHost->setFixedHeight(full);
    m_tilePaneHost->setVisible(wanted);
    m_tilePane->setVisible(wanted);
}

void LibraryView::warm()
{
    const auto& available = Preferences::shared().availablePalettes();
    // Restarted only for a new ordered list of palettes (the listing kept is
    // shared, so the same one is known without looking at its entries).
    if (available == m_warmedFor && m_warming.running())
        return;
    m_warmedFor = available;
    m_warming.cancel();
    m_warming = PaletteCache::shared().warm(available);
}

void LibraryView::focusSearch()
{
    searchField()->setFocus(Qt::OtherFocusReason);
    publish();
}

void LibraryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Preferences::shared().setLibraryFindRequested(false);
    focusSearch();
    if (QWidget* top = window(); top && top != this) {
        top->setMinimumWidth(fixedWidth);
        FixedWidthWindow::Pin::pin(top);
        top->installEventFilter(this);
        keepWindowMinimum();
    }
}

bool LibraryView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::Resize)
        FixedWidthWindow::Pin::pin(window());
    return QWidget::eventFilter(watched, event);
}

void LibraryView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ViewEnvironment::palette(this).ground);
}

// --- Folding and caps -----------------------------------------------------------

void LibraryView::toggleFolded(const Group& group)
{
    auto& p = Preferences::shared();
    const Group folding = group; // the reference may point into the groups derived anew
    QStringList collapsed = p.libraryCollapsed();
    const qsizetype at = collapsed.indexOf(folding.id);
    if (at >= 0)
        collapsed.removeAt(at);
    else
        collapsed.append(folding.id);
    // The fold eases; the layout is derived now so that it starts from here.
    if (!ViewEnvironment::reduceMotion())
        m_list->animateNextLayout();
    p.setLibraryCollapsed(collapsed);
    rederive();
    if (at < 0 && m_opened && std::any_of(folding.entries.begin(), folding.entries.end(),
                                          [&](const PaletteStore::Entry& e) { return e.id() == *m_opened; }))
        setOpened(std::nullopt, Motion::eased);
}

void LibraryView::showInFull(const Group& group)
{
    auto& p = Preferences::shared();
    if (p.libraryExpanded().contains(group.id))
        return;
    p.setLibraryExpanded(p.libraryExpanded() + QStringList{group.id});
    // Now, not at the next turn: the click keeps what it clicked in place.
    rederive();
}

void LibraryView::showFewer(const Group& group)
{
    auto& p = Preferences::shared();
    QStringList expanded = p.libraryExpanded();
    expanded.removeAll(group.id);
    p.setLibraryExpanded(expanded);
    rederive();
}

// --- Keys ---------------------------------------------------------------------------

std::optional<LibraryView::Key> LibraryView::keyFor(const QKeyEvent& event)
{
    using K = Key::Kind;
    const Qt::KeyboardModifiers mods =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event.key();
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Up:
            return Key::walk(-1);
        case Qt::Key_Down:
            return Key::walk(1);
        case Qt::Key_Left:
            return Key::step(-1);
        case Qt::Key_Right:
            return Key::step(1);
        case Qt::Key_Home:
            return Key::walk(LibraryDerivation::toFirst);
        case Qt::Key_End:
            return Key::walk(LibraryDerivation::toLast);
        case Qt::Key_Return:
            return Key{K::load, 0};
        default:
            return std::nullopt;
        }
    }
    if (mods == Qt::ShiftModifier && key == Qt::Key_Return)
        return Key{K::loadNew, 0};
    if (mods != Qt::ControlModifier)
        return std::nullopt;
    if (key == Qt::Key_Backspace)
        return Key{K::trash, 0};
    // D and R by their place on the keyboard (X keycodes), whatever they type.
    const quint32 scan = event.nativeScanCode();
    if (scan == 40 || (scan == 0 && key == Qt::Key_D))
        return Key{K::duplicate, 0};
    if (scan == 27 || (scan == 0 && key == Qt::Key_R))
        return Key{K::reveal, 0};
    return std::nullopt;
}

bool LibraryView::handle(const Key& key)
{
    using K = Key::Kind;
    const QList<PaletteStore::Entry> visible = LibraryDerivation::visibleEntries(m_groups, m_inputs);
    auto positionOf = [&](const std::optional<QString>& id) -> std::optional<qsizetype> {
        if (!id)
            return std::nullopt;
        for (qsizetype i = 0; i < visible.size(); ++i) {
            if (visible[i].id() == *id)
                return i;
        }
        return std::nullopt;
    };
    const auto current = positionOf(m_opened);
    if (key.kind == K::walk || key.kind == K::step) {
        // A walk during the gap of another goes on from where that one goes.
        const auto from = current ? current : (m_pendingWalk ? positionOf(m_pendingTarget) : std::nullopt);
        const auto target = LibraryDerivation::walkTarget(key, visible.size(), from, m_inputs.tiles);
        if (!target)
            return false;
        const QString id = visible[*target].id();
        if (!from || (current && id == m_opened)) {
            m_pendingWalk.reset();
            setOpened(id, Motion::eased);
            return true;
        }
        if (!current && from && id == m_pendingTarget)
            return true;
        const QUuid token = QUuid::createUuid();
        m_pendingWalk = token;
        m_pendingTarget = id;
        setOpened(std::nullopt, Motion::eased);
        Scheduler::shared().after(walkDelay, this, [this, token, id] {
            if (m_pendingWalk != token)
                return;
            m_pendingWalk.reset();
            setOpened(id, Motion::eased);
        });
        return true;
    }
    if (!current)
        return false;
    const PaletteStore::Entry entry = visible[*current];
    switch (key.kind) {
    case K::load:
        LibraryEntryMenu::load(entry, state());
        return true;
    case K::loadNew:
        LibraryEntryMenu::loadNew(entry);
        return true;
    case K::duplicate:
        LibraryEntryMenu::duplicate(entry, state());
        return true;
    case K::trash:
        return LibraryEntryMenu::trash(entry, state());
    case K::reveal:
        return LibraryEntryMenu::reveal(entry);
    case K::walk:
    case K::step:
        break;
    }
    return false;
}

QSize LibraryView::minimumSizeHint() const
{
    return QWidget::minimumSizeHint().expandedTo(QSize(fixedWidth, minimumContentHeight));
}

void LibraryView::keepWindowMinimum()
{
    auto* top = qobject_cast<ShellWindow*>(window());
    if (!top || top->content() != this)
        return;
    // The window holds this view under its menu bar.
    top->setMinimumHeight(minimumSizeHint().height() + top->menuBarHeight());
}

bool LibraryView::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // A taller type size or the tile pane coming in needs more height.
        const bool handled = QWidget::event(event);
        keepWindowMinimum();
        return handled;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A text field keeps its keys; the library claims only keys it would use.
        if (!qobject_cast<QLineEdit*>(QApplication::focusWidget()) && keyFor(*key)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void LibraryView::keyPressEvent(QKeyEvent* event)
{
    if (qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        event->ignore();
        return;
    }
    if (const auto key = keyFor(*event); key && handle(*key)) {
        event->accept();
        return;
    }
    event->ignore();
}

// --- Drops on the search line ---------------------------------------------------

bool LibraryView::takesSearchDrop(const QMimeData* mime)
{
    if (!ColourDropReader::canRead(mime))
        return false;
    const QList<QUrl> urls = mime->urls();
    return std::none_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

bool LibraryView::takeDroppedSearch(const QMimeData* mime, bool fromHere)
{
    if (!mime)
        return false;
    // Ours only when the drag started here and its flight is recorded.
    if (const auto& flight = SwatchDrag::inFlight(); fromHere && flight) {
        AppState* named = nullptr;
        auto& registry = Workspaces::shared();
        using Kind = SwatchDrag::Flight::Origin::Kind;
        if (flight->origin.kind == Kind::palette || flight->origin.kind == Kind::harmony)
            named = registry.existing(flight->origin.window);
        if (!named)
            named = registry.existing(CurrentWorkspace::shared().id());
        if (!named)
            named = &registry.frontmost();
        const auto& p = Preferences::shared();
        const QString code =
            ColorFormats::string(p.format(), flight->color, named->exportName(flight->color), p.formatOptions());
        takeSearch(oneLine(code));
        return true;
    }
    if (!takesSearchDrop(mime))
        return false;
    if (mime->hasText()) {
        takeSearch(oneLine(mime->text()));
        return true;
    }
    return ColourDropReader::read(mime, this, [this](const TvColor& colour) {
        takeSearch(colour.a >= 0.999 ? colour.hex() : u'#' + colour.hexWithAlpha());
    });
}

void LibraryView::takeSearch(const QString& text)
{
    m_searchRow->field()->setText(text);
    setSearch(text);
}
