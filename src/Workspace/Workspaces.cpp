/*
 * Keeps AppState objects by workspace identifier from first request to close, and carries
 * workspaces across launches as JSON text in UserDefaults. stateFor makes and registers a state,
 * consuming any record restoreExtraWindows left waiting for it; registerWindow ties a window to
 * the identifier; close undoes both and leaves the deletion to retire. On opening, promoting and
 * closing, m_states changes and signals before m_order does, so a listener to statesChanged still
 * sees the old order. The capture calls read the registry, so they must run before the workspaces
 * they should record are closed.
 */
#include "Workspace/Workspaces.h"

#include "Workspace/AppUndo.h"
#include "Workspace/CurrentWorkspace.h"
#include "Platform/UserDefaults.h"
#include "Settings/Preferences.h"
#include "Workspace/WorkspaceServices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLoggingCategory>

#include <algorithm>
#include <memory>

// Warnings and above are on by default; the qCInfo lines below appear only when a logging rule
// enables them.
Q_LOGGING_CATEGORY(lcWorkspaces, "app.tavelo.Tavelo.Workspaces", QtWarningMsg)

namespace {

// The stored text of a record as a JSON array; none when absent or not an array.
std::optional<QJsonArray> storedArray(const UserDefaults& defaults, const QString& key)
{
    const auto text = defaults.string(key);
    if (!text)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    return doc.array();
}

void storeArray(UserDefaults& defaults, const QString& key, const QJsonArray& array)
{
    defaults.setString(key, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

// One element of "TaveloExtraWorkspaces"; a bad one is logged and skipped, so
// it never costs the others.
std::optional<AppState::Stored> decodeExtra(const QJsonValue& value, qsizetype index)
{
    auto decoded = AppState::Stored::fromJson(value);
    if (!decoded.record)
        qCInfo(lcWorkspaces, "extra workspace %lld skipped: %s", qint64(index),
               qUtf8Printable(decoded.error));
    return std::move(decoded.record);
}

} // namespace

// --- Launch record --------------------------------------------------------------

QByteArray Workspaces::LaunchState::encode() const
{
    QJsonObject object{{QStringLiteral("libraryOpen"), libraryOpen}};
    if (primaryWindowOpen)
        object.insert(QStringLiteral("primaryWindowOpen"), *primaryWindowOpen);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Workspaces::LaunchState> Workspaces::LaunchState::decode(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    const QJsonValue library = object.value(QStringLiteral("libraryOpen"));
    if (!library.isBool())
        return std::nullopt;
    LaunchState state;
    state.libraryOpen = library.toBool();
    const QJsonValue primary = object.value(QStringLiteral("primaryWindowOpen"));
    // Example: {"libraryOpen":true,"primaryWindowOpen":null} leaves the optional unset, while 1 in
    // place of null rejects the whole record, libraryOpen included.
    if (primary.isBool())
        state.primaryWindowOpen = primary.toBool();
    else if (!primary.isUndefined() && !primary.isNull())
        return std::nullopt;
    return state;
}

// --- Registry -----------------------------------------------------------------------

Workspaces& Workspaces::shared()
{
    // The static is still being initialised while this lambda runs, so nothing called in it may
    // call Workspaces::shared() again. The connections are made here and not in the constructor,
    // so a registry built on its own store does not get them.
    static auto* instance = [] {
        auto* made = new Workspaces(UserDefaults::shared());
        // The current workspace's names come first.
        connect(&CurrentWorkspace::shared(), &CurrentWorkspace::idChanged, made, &Workspaces::ownNamesChanged);
        // A workspace shows the palette view the record keeps for its palette:
        // each hears of a change that alters its own display.
        connect(&Preferences::shared(), &Preferences::paletteViewsChanged, made, [made] {
            // values() copies the pointers, so the loop stays valid even if a state's reaction
            // opens or closes a workspace.
            const QList<AppState*> states = made->states().values();
            for (AppState* state : states)
                state->notePaletteViews();
        });
        return made;
    }();
    return *instance;
}

Workspaces::Workspaces(UserDefaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults)
{
    connect(this, &Workspaces::statesChanged, this, &Workspaces::ownNamesChanged);
    connect(this, &Workspaces::orderChanged, this, &Workspaces::ownNamesChanged);
}

Workspaces::~Workspaces()
{
    for (AppState* state : std::as_const(m_states))
        delete state;
    for (AppState* state : std::as_const(m_throwaways))
        delete state;
}

// The signals come last, so listeners find an empty registry. primaryID() keeps its value and the
// stored records stay; with m_closed emptied, that identifier can be registered again.
void Workspaces::resetForTests()
{
    qDeleteAll(m_states);
    qDeleteAll(m_throwaways);
    m_states.clear();
    m_throwaways.clear();
    m_order.clear();
    m_saveVersions.clear();
    m_closed.clear();
    m_pendingSnapshots.clear();
    m_isLibraryWindowOpen = false;
    m_windowIDs.clear();
    emit statesChanged();
    emit orderChanged();
}

QUuid Workspaces::primaryID()
{
    static const QUuid id = QUuid::createUuid();
    return id;
}

QString Workspaces::shortName(const QUuid& id)
{
    // Without braces the 8 places are all digits: 0a1b2c3d-4e5f-... gives 0A1B2C3D.
    return id.toString(QUuid::WithoutBraces).toUpper().left(8);
}

std::vector<AppState*> Workspaces::registeredInOrder() const
{
    std::vector<AppState*> out;
    out.reserve(size_t(m_order.size()));
    for (const QUuid& id : m_order) {
        if (AppState* state = m_states.value(id))
            out.push_back(state);
    }
    return out;
}

AppState* Workspaces::stateOfWindow(const QObject* window) const
{
    const auto it = m_windowIDs.constFind(window);
    // A window may be registered before stateFor has made its state, so a known window can still
    // give null.
    return it == m_windowIDs.cend() ? nullptr : m_states.value(*it);
}

AppState* Workspaces::existing(const QUuid& id) const
{
    return m_states.value(id);
}

AppState* Workspaces::existing(const std::optional<QUuid>& id) const
{
    return id ? existing(*id) : nullptr;
}

AppState& Workspaces::stateFor(const QUuid& id)
{
    if (AppState* state = m_states.value(id))
        return *state;
    // A request after close lands here. Registering a fresh state would bring the workspace back
    // without a window, so the same throwaway is handed out each time until registerWindow
    // promotes it.
    if (m_closed.contains(id)) {
        if (AppState* throwaway = m_throwaways.value(id))
            return *throwaway;
        qCInfo(lcWorkspaces, "closed %s asked for again — throwaway, not registered",
               qUtf8Printable(shortName(id)));
        auto* throwaway = new AppState(id, false);
        m_throwaways.insert(id, throwaway);
        return *throwaway;
    }
    // The first workspace of the run, or the first after all have closed.
    const bool primary = m_states.isEmpty();
    // Primary depends on the registry being empty, not on the identifier: with another workspace
    // open, even primaryID() would get a non-primary state.
    auto* state = new AppState(id, primary);
    qCInfo(lcWorkspaces, "create %s primary=%d pending=%d open=%lld", qUtf8Printable(shortName(id)),
           int(primary), int(m_pendingSnapshots.contains(id)), qint64(m_order.size()));
    if (const auto pending = m_pendingSnapshots.find(id); pending != m_pendingSnapshots.end()) {
        // The record is copied out and its entry erased before apply, so it is used once. apply
        // runs before follow, so the registry does not pass on the changes it makes.
        const AppState::Stored record = *pending;
        m_pendingSnapshots.erase(pending);
        state->apply(record);
    }
    m_states.insert(id, state);
    follow(state);
    emit statesChanged();
    m_order.append(id);
    emit orderChanged();
    if (state->mode() == HarmonyMode::paletteBuilder && !state->customPalette().empty())
        WorkspaceServices::shared().reconcileBench();
    return *state;
}

// Called once for a state, as it enters m_states: a second call would connect again and double the
// signals. A throwaway is not followed until it is promoted.
void Workspaces::follow(AppState* state)
{
    const auto changed = [this, state] {
        // A closed workspace is no longer shown anywhere.
        if (m_states.value(state->id()) == state)
            emit shownPalettesChanged();
    };
    for (auto signal : {&AppState::currentPaletteNameChanged, &AppState::currentPaletteURLChanged,
                        &AppState::modeChanged})
        connect(state, signal, this, changed);
    const auto renamed = [this, state] {
        if (m_states.value(state->id()) == state)
            emit ownNamesChanged();
    };
    for (auto signal : {&AppState::customPaletteChanged, &AppState::paletteSwatchIDsChanged,
                        &AppState::paletteNamesChanged})
        connect(state, signal, this, renamed);
}

AppState& Workspaces::frontmost()
{
    for (const QUuid& id : std::as_const(m_order)) {
        if (AppState* state = m_states.value(id))
            return *state;
    }
    // With nothing registered this creates the primary workspace or, when primaryID() has been
    // closed, returns a throwaway that stays out of the registry.
    return stateFor(primaryID());
}

void Workspaces::registerWindow(QObject* window, const QUuid& id)
{
    if (!window)
        return;
    if (!m_windowIDs.contains(window)) {
        // A destroyed window's address may come back for another object.
        connect(window, &QObject::destroyed, this, [this, window] { m_windowIDs.remove(window); });
    }
    m_windowIDs.insert(window, id);
    if (m_states.contains(id))
        return;
    // Promotion reuses the object already handed out, so references from stateFor stay valid and
    // edits made on it are kept. It was built as non-primary and joins the end of the order, not
    // its old place.
    AppState* throwaway = m_throwaways.take(id);
    if (!throwaway)
        return;
    m_closed.remove(id);
    m_states.insert(id, throwaway);
    follow(throwaway);
    emit statesChanged();
    m_order.append(id);
    emit orderChanged();
    qCInfo(lcWorkspaces, "promote %s — a window appeared for a closed id; open=%lld",
           qUtf8Printable(shortName(id)), qint64(m_order.size()));
}

void Workspaces::close(const QUuid& id)
{
    AppState* state = m_states.value(id);
    qCInfo(lcWorkspaces, "close %s known=%d open=%lld", qUtf8Printable(shortName(id)), int(state != nullptr),
           qint64(m_order.size()));
    // The primary workspace saves 0.3 s after its last change; a window
    // closed within that time must not take the change with it.
    if (state && state->isPrimary())
        state->flushPersist();
    // Marked closed before the state leaves m_states, so a listener to the signals below that asks
    // stateFor for this identifier gets a throwaway, not a newly registered workspace. An
    // identifier that was never registered is marked too.
    m_closed.insert(id);
    if (const auto& closePicture = Preferences::shared().closePictureWindow)
        closePicture(id);
    if (m_states.remove(id) > 0)
        emit statesChanged();
    if (m_order.removeAll(id) > 0)
        emit orderChanged();
    // Collected while the entries are erased, because retire needs the windows and stateOfWindow
    // must stop finding them. Destroyed windows have already left the map through the handler made
    // in registerWindow.
    QList<QObject*> windows;
    for (auto it = m_windowIDs.begin(); it != m_windowIDs.end();) {
        if (*it == id) {
            windows.append(const_cast<QObject*>(it.key()));
            it = m_windowIDs.erase(it);
        } else {
            ++it;
        }
    }
    AppUndo::shared().discardEntries(id);
    WorkspaceServices::shared().reconcileBench();
    if (state)
        retire(state, windows);
}

void Workspaces::retire(AppState* state, const QList<QObject*>& windows)
{
    // The closing window's views may still read the state while they are
    // torn down: the state goes after the last of its windows.
    if (windows.isEmpty()) {
        state->deleteLater();
        return;
    }
    // One count is shared by the copies of the lambda: with two windows it goes 2, 1, 0, and the
    // second window destroyed releases the state. A separate int in each copy would stop at 1.
    auto remaining = std::make_shared<int>(int(windows.size()));
    for (QObject* window : windows) {
        connect(window, &QObject::destroyed, state, [state, remaining] {
            if (--*remaining == 0)
                state->deleteLater();
        });
    }
}

// --- Records --------------------------------------------------------------------------

void Workspaces::restoreExtraWindows(const std::function<void(const QUuid&)>& openMain)
{
    // Only read here: the stored list stays until captureExtrasAtQuit or adoptFirstExtra rewrites
    // it.
    const auto array = storedArray(m_defaults, extrasKey);
    if (!array)
        return;
    for (qsizetype i = 0; i < array->size(); ++i) {
        auto record = decodeExtra(array->at(i), i);
        if (!record)
            continue;
        const QUuid id = QUuid::createUuid();
        // Stored before openMain runs, because the new window may ask stateFor at once, and that
        // call takes the snapshot.
        m_pendingSnapshots.insert(id, std::move(*record));
        if (openMain)
            openMain(id);
    }
}

void Workspaces::captureExtrasAtQuit()
{
    QJsonArray array;
    for (const AppState* state : registeredInOrder()) {
        if (state->isPrimary())
            continue;
        if (auto json = state->currentStored().toJson())
            array.append(*json);
        else
            qCWarning(lcWorkspaces, "quit: the record of %s holds a number JSON cannot hold; not saved",
                      qUtf8Printable(shortName(state->id())));
    }
    qCInfo(lcWorkspaces, "quit: %lld extra window(s) captured of %lld open", qint64(array.size()),
           qint64(m_order.size()));
    // Written even when empty, so a quit without extras replaces the previous list with [].
    storeArray(m_defaults, extrasKey, array);
}

void Workspaces::captureLaunchState()
{
    LaunchState state;
    state.libraryOpen = m_isLibraryWindowOpen;
    const auto open = registeredInOrder();
    state.primaryWindowOpen =
        std::any_of(open.begin(), open.end(), [](const AppState* s) { return s->isPrimary(); });
    m_defaults.setString(launchKey, QString::fromUtf8(state.encode()));
}

Workspaces::LaunchState Workspaces::loadLaunchState() const
{
    const auto text = m_defaults.string(launchKey);
    if (!text)
        return {};
    return LaunchState::decode(text->toUtf8()).value_or(LaunchState{});
}

std::optional<AppState::Stored> Workspaces::adoptFirstExtra()
{
    auto array = storedArray(m_defaults, extrasKey);
    if (!array)
        return std::nullopt;
    for (qsizetype i = 0; i < array->size(); ++i) {
        auto record = decodeExtra(array->at(i), i);
        if (!record)
            continue;
        // The rest goes back as it was stored, unreadable elements included.
        array->removeAt(i);
        // Example: for [bad, A, B] the loop skips index 0, returns A and stores [bad, B]. Writing
        // back before returning keeps restoreExtraWindows from opening A a second time.
        storeArray(m_defaults, extrasKey, *array);
        return record;
    }
    return std::nullopt;
}
