/*
 * Steps hold the state from before a change, so undoing one means capturing the present state,
 * filing that in the opposite list and then putting the old state back. Checkpoints and append
 * feed m_entries, and move shifts steps between m_entries and m_redos through present and apply.
 * Checkpoints must therefore run before the change they guard. Each step keeps its id across that
 * exchange. Live windows, the Bench and notices are reached through the shared services, and a
 * step whose window is gone is dropped when its turn comes.
 */
#include "Workspace/AppUndo.h"

#include "Model/ColorKeys.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceLinks.h"
#include "Workspace/WorkspaceServices.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>

namespace {

// When a 31st step is pushed, the oldest one goes.
constexpr qint64 maxSteps = 30;
constexpr qint64 coalesceMilliseconds = 2000;

WorkspaceServices& services()
{
    return WorkspaceServices::shared();
}

// The cast gives null when there is no application or only a plain QCoreApplication, so a process
// without a GUI reports the button as up and folding then depends on time alone.
bool realLeftButtonDown()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
           (QGuiApplication::mouseButtons() & Qt::LeftButton);
}

QDateTime realNow()
{
    return QDateTime::currentDateTimeUtc();
}

// Counts releases of the left mouse button once each: a release reaches the
// window first and may then travel through several widgets.
class MouseUpWatch final : public QObject {
public:
    // The application object is the parent and deletes the watch; the history is held by QPointer,
    // so the filter checks that it still exists before calling it.
    explicit MouseUpWatch(AppUndo* history) : QObject(QCoreApplication::instance()), m_history(history) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application, this filter sees the same release once per receiver;
        // taking only the window's copy makes one release raise the gesture number by one. The
        // type test must come first, since the cast to QMouseEvent is valid only after it.
        if (event->type() == QEvent::MouseButtonRelease && watched->isWindowType() &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_history)
            m_history->noteLeftButtonReleased();
        // False lets the event go on to its receiver, so watching never swallows a click.
        return false;
    }

private:
    QPointer<AppUndo> m_history;
};

} // namespace

// --- Entry ------------------------------------------------------------------------

AppUndo::Entry AppUndo::Entry::seeds(const QUuid& window, std::optional<TvColor> first,
                                     std::optional<TvColor> last, bool lastIsExplicit)
{
    // Id 0 means not yet numbered; append gives the real one. Numbering starts at 1, so 0 never
    // names a recorded step.
    return Entry{Seeds{window, first, last, lastIsExplicit, AppUndo::shared().now()}, 0};
}

std::optional<QString> AppUndo::Entry::key() const
{
    if (const auto* p = std::get_if<Palette>(&step))
        return p->key;
    if (const auto* b = std::get_if<Bench>(&step))
        return b->key;
    return std::nullopt;
}

// Bench and Contrast steps answer false, so they outlive any window. A joined step belongs to a
// window as soon as one of its parts does, and either part may be null after a window has gone.
bool AppUndo::Entry::belongsTo(const QUuid& window) const
{
    if (const auto* j = std::get_if<Joined>(&step))
        return (j->first && j->first->belongsTo(window)) || (j->second && j->second->belongsTo(window));
    if (const auto* p = std::get_if<Palette>(&step))
        return p->window == window;
    if (const auto* s = std::get_if<Seeds>(&step))
        return s->window == window;
    if (const auto* m = std::get_if<Move>(&step)) {
        auto paletteOf = [&](const std::shared_ptr<const Entry>& part) {
            const auto* p = part ? std::get_if<Palette>(&part->step) : nullptr;
            return p && p->window == window;
        };
        return paletteOf(m->source) || paletteOf(m->target);
    }
    return false;
}

// --- History ------------------------------------------------------------------------

AppUndo::AppUndo() : m_leftButtonDown(realLeftButtonDown), m_clock(realNow) {}

AppUndo& AppUndo::shared()
{
    static AppUndo* instance = new AppUndo; // lives for the process
    return *instance;
}

void AppUndo::setLeftButtonProbe(std::function<bool()> probe)
{
    // An empty function puts the real probe back, so m_leftButtonDown can be called without a
    // check. setClock keeps the same rule for m_clock.
    m_leftButtonDown = probe ? std::move(probe) : std::function<bool()>(realLeftButtonDown);
}

void AppUndo::setClock(std::function<QDateTime()> clock)
{
    m_clock = clock ? std::move(clock) : std::function<QDateTime()>(realNow);
}

void AppUndo::reset()
{
    // m_nextID is left running, so an id handed out before the reset cannot match a later step.
    // m_watching also stays set, because the event filter is still installed and a second one
    // would count each release twice.
    m_entries.clear();
    m_redos.clear();
    m_gesture = 0;
    m_topGesture = -1;
    setLeftButtonProbe({});
    setClock({});
    emit entriesChanged();
    emit redosChanged();
}

AppUndo::OneStep::OneStep()
{
    AppUndo& history = AppUndo::shared();
    // Scopes may nest: only the outermost one forgets the first step, on entry and on exit, so
    // inner scopes keep adding to the same step.
    if (history.m_oneStepDepth++ == 0)
        history.m_oneStepFirst.reset();
}

AppUndo::OneStep::~OneStep()
{
    AppUndo& history = AppUndo::shared();
    if (--history.m_oneStepDepth == 0)
        history.m_oneStepFirst.reset();
}

void AppUndo::append(Entry entry)
{
    // Joining requires the scope's first step to be still on top; otherwise the entry is recorded
    // as a new step and becomes the one that later entries join.
    if (m_oneStepDepth > 0 && m_oneStepFirst && !m_entries.empty() && m_entries.back().id == *m_oneStepFirst) {
        Entry& top = m_entries.back();
        // The joined step takes over the first step's id, so a third entry passes the same test
        // and nests: A, then (A, B), then ((A, B), C), all under A's id. The list does not grow
        // here, so the limit needs no check.
        Entry joined{Entry::Joined{std::make_shared<const Entry>(std::move(top)),
                                   std::make_shared<const Entry>(std::move(entry))},
                     *m_oneStepFirst};
        top = std::move(joined);
        emit entriesChanged();
        if (!m_redos.empty()) {
            m_redos.clear();
            emit redosChanged();
        }
        return;
    }
    // An entry that already has an id keeps it.
    if (entry.id == 0)
        entry.id = nextID();
    if (m_oneStepDepth > 0)
        m_oneStepFirst = entry.id;
    m_entries.push_back(std::move(entry));
    if (qint64(m_entries.size()) > maxSteps)
        m_entries.erase(m_entries.begin());
    emit entriesChanged();
    if (!m_redos.empty()) {
        m_redos.clear();
        emit redosChanged();
    }
}

// The limit is exclusive: a gap of 1999 ms folds, one of 2000 ms does not. Each fold refreshes the
// step's time, so edits at 0, 1.5 and 3 s form one step although the first and last are 3 s apart.
// During a drag the time is ignored; a release raises m_gesture, say from 4 to 5, so the next drag
// no longer matches a step recorded at 4.
bool AppUndo::mayCoalesce(const QDateTime& topAt) const
{
    // While the button is held only the gesture counts, however long the
    // drag; once it is up only the time does.
    if (m_leftButtonDown())
        return m_gesture == m_topGesture;
    return topAt.msecsTo(now()) < coalesceMilliseconds;
}

AppUndo::Entry AppUndo::snapshot(const AppState& state) const
{
    Entry::Palette p{state.id(),
                     state.customPalette(),
                     state.paletteSwatchIDs(),
                     state.paletteNames(),
                     state.currentPaletteName(),
                     state.currentPaletteURL(),
                     state.paletteIsDirty(),
                     std::nullopt,
                     now()};
    return Entry{std::move(p), 0};
}

// Call this before changing the palette. A null key never folds, so such a change gets its own
// step.
void AppUndo::checkpointPalette(const AppState& state, const std::optional<QString>& key)
{
    watchMouse();
    if (!m_entries.empty() && key) {
        auto* top = std::get_if<Entry::Palette>(&m_entries.back().step);
        if (top && top->window == state.id() && top->key == key && mayCoalesce(top->at)) {
            // Only the time moves on. The stored palette stays the one from before the first edit
            // of the run, so one undo takes back the whole run; replacing it with the present
            // palette would lose that starting point.
            top->at = now();
            emit entriesChanged();
            return;
        }
    }
    // Remembered before the step is appended, so later calls in the same drag find the gesture
    // equal and fold.
    m_topGesture = m_gesture;
    Entry entry = snapshot(state);
    std::get<Entry::Palette>(entry.step).key = key;
    append(std::move(entry));
}

// Works like checkpointPalette but compares no window, as there is a single Bench for the whole
// application.
void AppUndo::checkpointBench(std::vector<BenchColumn> columns, std::vector<BenchWell> wells,
                              const std::optional<QString>& key, std::optional<BenchSelection> active)
{
    watchMouse();
    if (!m_entries.empty() && key) {
        auto* top = std::get_if<Entry::Bench>(&m_entries.back().step);
        if (top && top->key == key && mayCoalesce(top->at)) {
            top->at = now();
            emit entriesChanged();
            return;
        }
    }
    m_topGesture = m_gesture;
    append(Entry{Entry::Bench{std::move(columns), std::move(wells), key, now(), active}, 0});
}

// The target's palette must have been checkpointed first, and the source must still hold the
// swatch, because its snapshot is taken here. The target's existing step is reused rather than
// taken anew, since it shows that palette before the swatch arrived.
void AppUndo::extendTopToMove(const AppState& from, const AppState& target)
{
    if (!m_entries.empty()) {
        const auto* top = std::get_if<Entry::Palette>(&m_entries.back().step);
        if (top && top->window == target.id()) {
            Entry joined = std::move(m_entries.back());
            m_entries.pop_back();
            // Keeping the id means a notice that already refers to the target's step will undo the
            // whole move.
            const quint64 id = joined.id;
            Entry moved{Entry::Move{std::make_shared<const Entry>(snapshot(from)),
                                    std::make_shared<const Entry>(std::move(joined))},
                        id};
            m_entries.push_back(std::move(moved));
            emit entriesChanged();
            return;
        }
    }
    append(snapshot(from));
}

quint64 AppUndo::recordContrast(const ContrastBoard::Change& change)
{
    append(
        Entry{Entry::Contrast{change.before, change.after, change.title, change.telling, change.letGo}, 0});
    // Read from the list rather than from the entry, because append assigns the id. Inside a
    // OneStep this can be the id of the joined step, which is also the right one for a notice to
    // undo.
    return m_entries.back().id;
}

std::optional<quint64> AppUndo::topStepID() const
{
    if (m_entries.empty())
        return std::nullopt;
    return m_entries.back().id;
}

void AppUndo::undo()
{
    // True means a text field took the request, and the history then stays as it is.
    if (services().textFieldUndo(false))
        return;
    move(false);
}

void AppUndo::redo()
{
    if (services().textFieldUndo(true))
        return;
    move(true);
}

// Goes straight to move without asking the text fields, since the caller names a particular step.
bool AppUndo::undoStep(quint64 id)
{
    if (m_entries.empty() || m_entries.back().id != id)
        return false;
    move(false);
    return true;
}

void AppUndo::move(bool redo)
{
    auto& from = redo ? m_redos : m_entries;
    if (from.empty())
        return;
    // Taken out before anything is applied, so listeners to the signal already see the shortened
    // list.
    const Entry taken = std::move(from.back());
    from.pop_back();
    if (redo)
        emit redosChanged();
    else
        emit entriesChanged();
    // The present state must be captured before apply overwrites it. For example, with step 7
    // holding a red palette while the window shows blue, undo files blue under id 7 in m_redos and
    // then restores red; redo does the reverse. With no present state nothing is filed, and the
    // step leaves the history.
    if (auto present = this->present(taken)) {
        // Moving between the lists bypasses the limit and keeps the other list.
        auto& to = redo ? m_entries : m_redos;
        to.push_back(std::move(*present));
        if (redo)
            emit entriesChanged();
        else
            emit redosChanged();
    }
    apply(taken, redo);
}

// The step that takes the application back to how it is now. It keeps the
// identity of the step it mirrors, so a notice's "Undo" still finds it after
// an undo and a redo.
std::optional<AppUndo::Entry> AppUndo::present(const Entry& entry) const
{
    if (const auto* p = std::get_if<Entry::Palette>(&entry.step)) {
        const AppState* state = services().existing(p->window);
        if (!state)
            return std::nullopt;
        Entry now = snapshot(*state);
        now.id = entry.id;
        return now;
    }
    if (const auto* s = std::get_if<Entry::Seeds>(&entry.step)) {
        const AppState* state = services().existing(s->window);
        if (!state)
            return std::nullopt;
        return Entry{Entry::Seeds{s->window, state->first(), state->last(), state->lastIsExplicit(), now()},
                     entry.id};
    }
    if (std::holds_alternative<Entry::Bench>(entry.step)) {
        auto [columns, wells] = services().benchState();
        // benchActive is an optional hook; when it is not set, the step records no active item.
        std::optional<BenchSelection> active =
            services().benchActive ? services().benchActive() : std::nullopt;
        return Entry{Entry::Bench{std::move(columns), std::move(wells), std::nullopt, now(), active},
                     entry.id};
    }
    if (std::holds_alternative<Entry::Contrast>(entry.step))
        return entry; // a change, not a snapshot: the same step goes both ways
    if (const auto* j = std::get_if<Entry::Joined>(&entry.step)) {
        const auto first = j->first ? present(*j->first) : std::nullopt;
        const auto second = j->second ? present(*j->second) : std::nullopt;
        // One surviving part is enough. The other becomes null, which is why every reader of a
        // joined step checks its parts.
        if (!first && !second)
            return std::nullopt;
        return Entry{Entry::Joined{first ? std::make_shared<const Entry>(*first) : nullptr,
                                   second ? std::make_shared<const Entry>(*second) : nullptr},
                     entry.id};
    }
    const auto& m = std::get<Entry::Move>(entry.step);
    const auto source = m.source ? present(*m.source) : std::nullopt;
    const auto target = m.target ? present(*m.target) : std::nullopt;
    // Unlike a joined step, a move is mirrored only when both palettes can be captured, so a
    // mirrored move always has both parts.
    if (!source || !target)
        return std::nullopt;
    return Entry{Entry::Move{std::make_shared<const Entry>(*source), std::make_shared<const Entry>(*target)},
                 entry.id};
}

void AppUndo::apply(const Entry& entry, bool redo)
{
    const QString verb = redo ? tr("Redid") : tr("Undid");
    if (const auto* p = std::get_if<Entry::Palette>(&entry.step)) {
        AppState* state = services().existing(p->window);
        if (!state)
            return;
        // Colours, swatch ids and names are set one after another, and in between they belong to
        // different palettes. The flag spans all three calls and has to be cleared again after the
        // last.
        state->setReplacingPalette(true);
        state->setCustomPalette(p->colors);
        state->setPaletteSwatchIDs(p->swatchIDs);
        state->setPaletteNames(p->names);
        state->setReplacingPalette(false);
        // The step brings back the palette's binding with it, file included,
        // so the next Save writes where that palette came from.
        state->setCurrentPaletteURL(p->url);
        state->setCurrentPaletteName(p->name);
        state->setPaletteIsDirty(p->dirty);
        state->adoptPaletteEdits();
        services().contentChanged(*state);
        // A selection is an index, and the restored palette may be shorter: index 4 is cleared
        // when only 3 colours come back, while 0 to 2 are kept.
        if (const auto selected = state->selectedSwatch();
            selected && (*selected < 0 || *selected >= qint64(p->colors.size())))
            state->setSelectedSwatch(std::nullopt);
        services().reconcileBench();
        tell(*state, p->key ? tr("colour change") : tr("palette change"), redo);
        return;
    }
    if (const auto* s = std::get_if<Entry::Seeds>(&entry.step)) {
        AppState* state = services().existing(s->window);
        if (!state)
            return;
        state->restoreSeeds(s->first, s->last, s->lastIsExplicit);
        tell(*state, tr("seed change"), redo);
        return;
    }
    if (const auto* b = std::get_if<Entry::Bench>(&entry.step)) {
        services().setBenchState(b->columns, b->wells, b->active);
        // The Bench belongs to no workspace window, so its notice goes to the key window.
        services().showNotice(verb + u' ' + (b->key ? tr("Bench change") : tr("clearing the Bench")),
                              AppState::noticeSeconds, std::nullopt, services().keyWindowNumber());
        return;
    }
    if (const auto* c = std::get_if<Entry::Contrast>(&entry.step)) {
        ContrastBoard& board = WorkspaceLinks::shared().contrastBoard();
        // Undo runs the change backwards, from after to before, and redo forwards. Both start from
        // the board's present layout, so setting the stored layout directly would throw away later
        // changes.
        const ContrastBoard::Layout& from = redo ? c->before : c->after;
        const ContrastBoard::Layout& to = redo ? c->after : c->before;
        board.setLayout(ContrastBoard::carried(board.layout(), from, to));
        QString what = c->telling;
        // The board is named only when the text does not mention it already, so the notice never
        // says it twice.
        if (!what.contains(tr("Contrast")))
            what = tr("%1 in Contrast").arg(what);
        QString message = verb + u' ' + what;
        // Tested after the new layout is set, so the notice says a colour is back only if the
        // board really holds it. Redo skips this.
        if (c->letGo && !redo && board.heldHexes().contains(ColorKeys::hexKey(c->letGo->color)))
            message = tr("%1 \u00B7 %2 is back").arg(message, ContrastBoard::displayName(*c->letGo));
        services().showNotice(message, AppState::noticeSeconds, std::nullopt, services().keyWindowNumber());
        return;
    }
    if (const auto* j = std::get_if<Entry::Joined>(&entry.step)) {
        // The first part's notice is the one left standing.
        const auto& last = j->first ? j->first : j->second;
        // When the first part is null, the second is already taken as last and other stays null,
        // so it is not applied twice.
        const auto& other = j->first ? j->second : nullptr;
        if (other)
            apply(*other, redo);
        apply(*last, redo);
        return;
    }
    // Both palettes show a notice as they are restored; the target's comes second.
    const auto& m = std::get<Entry::Move>(entry.step);
    if (m.source)
        apply(*m.source, redo);
    if (m.target)
        apply(*m.target, redo);
}

void AppUndo::tell(const AppState& state, const QString& what, bool redo) const
{
    const QString verb = redo ? tr("Redid") : tr("Undid");
    const std::optional<qint64> own = services().windowNumber(state);
    const std::optional<qint64> front = services().keyWindowNumber();
    // The history serves every window: a step of a window behind is told in
    // the one the user is looking at, with the name of the window it changed.
    if (front && own != front) {
        services().showNotice(tr("%1 %2 in \u201C%3\u201D").arg(verb, what, state.listName()),
                              AppState::noticeSeconds, std::nullopt, front);
        return;
    }
    services().showNotice(verb + u' ' + what, AppState::noticeSeconds, std::nullopt, own ? own : front);
}

QString AppUndo::describe(const Entry* entry)
{
    if (!entry)
        return {};
    // A palette step with a key is called a colour change, one without a key a palette change.
    if (const auto* p = std::get_if<Entry::Palette>(&entry->step))
        return p->key ? tr("Colour Change") : tr("Palette Change");
    if (const auto* b = std::get_if<Entry::Bench>(&entry->step))
        return b->key ? tr("Bench Change") : tr("Clearing the Bench");
    if (std::holds_alternative<Entry::Seeds>(entry->step))
        return tr("Seed Change");
    if (const auto* c = std::get_if<Entry::Contrast>(&entry->step))
        return c->title.isEmpty() ? tr("Contrast Change") : c->title;
    // The first part names the step; the second does so only when the first is null. A nested join
    // is followed down to its innermost first part.
    if (const auto* j = std::get_if<Entry::Joined>(&entry->step))
        return describe(j->first ? j->first.get() : j->second.get());
    return tr("Moving a Colour");
}

QString AppUndo::title() const
{
    return tr("Undo %1").arg(describe(m_entries.empty() ? nullptr : &m_entries.back()));
}

QString AppUndo::redoTitle() const
{
    return tr("Redo %1").arg(describe(m_redos.empty() ? nullptr : &m_redos.back()));
}

// A joined step that touches the window goes as a whole, including any Contrast part. The order of
// the remaining steps is kept, and each list signals only if it lost something.
void AppUndo::discardEntries(const QUuid& window)
{
    auto drop = [&](std::vector<Entry>& list, void (AppUndo::*signal)()) {
        const auto end =
            std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.belongsTo(window); });
        if (end == list.end())
            return;
        list.erase(end, list.end());
        emit(this->*signal)();
    };
    drop(m_entries, &AppUndo::entriesChanged);
    drop(m_redos, &AppUndo::redosChanged);
}

void AppUndo::watchMouse()
{
    // Called from every checkpoint but installs once. Without an application object m_watching
    // stays false, so the next checkpoint tries again.
    if (m_watching || !QCoreApplication::instance())
        return;
    m_watching = true;
    QCoreApplication::instance()->installEventFilter(new MouseUpWatch(this));
}
