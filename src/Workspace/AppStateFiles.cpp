// Palettes from outside: loading a library palette or a dropped file, and the
// question before unsaved swatches are thrown away.
#include "Workspace/AppState.h"
#include "Platform/FileNames.h"

#include "Settings/Preferences.h"
#include "Services/PaletteFile.h"
#include "Services/Stylesheet.h"
#include "Workspace/WorkspaceDialogs.h"
#include "Workspace/WorkspaceLog.h"
#include "Workspace/WorkspaceServices.h"

#include <QFileInfo>

namespace {

WorkspaceServices& services()
{
    return WorkspaceServices::shared();
}

QString lowerExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

const QString untitledBase = QStringLiteral("Untitled Palette");
// Keys of the palette views that are not palette names start with it.
const QChar viewKeyMark = QChar(1);

// The view last chosen in any window, which a window without a view of its own takes.
const QString& lastViewKey()
{
    static const QString key = viewKeyMark + QStringLiteral("last-view");
    return key;
}

} // namespace

const QSet<QString>& AppState::paletteExtensions()
{
    static const QSet<QString> extensions = PaletteFile::readableExtensions() + Stylesheet::extensions;
    return extensions;
}

void AppState::loadPalette(const PaletteStore::Entry& entry)
{
    const auto& openMainWindow = Preferences::shared().openMainWindow;
    if (m_mode != HarmonyMode::paletteBuilder && ownWindow() && openMainWindow) {
        const QUuid id = QUuid::createUuid();
        if (AppState* fresh = services().stateFor(id)) {
            fresh->loadPalette(entry);
            openMainWindow(id);
            showNotice(tr("%1 opened in a new window, so this harmony stays").arg(entry.name), noticeSeconds,
                       ToastPlace::own);
            return;
        }
    }

    // A file is read whole: what it held beyond its swatches is kept for saving back.
    std::shared_ptr<PaletteFile::Opened> opened;
    if (entry.url) {
        if (auto read = PaletteFile::readDocument(*entry.url))
            opened = std::make_shared<PaletteFile::Opened>(std::move(*read));
    }
    const PaletteFile::Swatches swatches =
        entry.url ? (opened ? opened->swatches : PaletteFile::Swatches()) : PaletteStore::loadNamed(entry.name);
    std::vector<TvColor> colors;
    std::vector<std::optional<QString>> names;
    colors.reserve(std::size_t(swatches.size()));
    names.reserve(std::size_t(swatches.size()));
    for (const PaletteFile::Swatch& swatch : swatches) {
        colors.push_back(swatch.color);
        names.push_back(swatch.name);
    }
    const std::optional<QUrl> url =
        entry.url ? std::optional<QUrl>(FileNames::url(*entry.url)) : std::nullopt;

    if (!colors.empty()) {
        if (m_paletteIsDirty && !m_customPalette.empty()) {
            // The colours read now are the ones loaded, whatever the file holds by then.
            afterNestedLoops([self = QPointer<AppState>(this), entry, colors, names, url, opened] {
                if (self && self->confirmDiscardingChanges(tr("loading %1").arg(entry.name)))
                    self->apply(colors, entry.name, url, names, opened.get());
            });
            return;
        }
        apply(colors, entry.name, url, names, opened.get());
        return;
    }
    if (entry.url) {
        showNotice(tr("%1 could not be read").arg(entry.name), noticeSeconds, ToastPlace::own);
        return;
    }
    // The list may have been renamed since the listing was made: take a list
    // that turns up only after a fresh listing.
    QSet<QString> before;
    for (const PaletteStore::Entry& listed : Preferences::shared().availablePalettes())
        before.insert(listed.name);
    Preferences::shared().refreshPalettes();
    for (const PaletteStore::Entry& listed : Preferences::shared().availablePalettes()) {
        if (!listed.url && !before.contains(listed.name)) {
            loadPalette(listed);
            return;
        }
    }
    showNotice(tr("%1 is empty").arg(entry.name), noticeSeconds, ToastPlace::own);
}

void AppState::open(const QUrl& url)
{
    // The path keeps the bytes the system named the file by; the name is for reading.
    const QString path = FileNames::localFile(url);
    if (!path.isEmpty() && services().isOurOwnDrag(path))
        return;
    const QString fileName = FileNames::shown(QFileInfo(path).fileName());
    if (!paletteExtensions().contains(lowerExtension(fileName))) {
        loadImage(url);
        return;
    }
    // Every palette extension goes: Sea.ase.gpl is "Sea".
    QString name = fileName;
    while (paletteExtensions().contains(lowerExtension(name)))
        name.chop(lowerExtension(name).size() + 1);
    loadPalette(PaletteStore::Entry{name, std::nullopt, path, std::nullopt});
}

bool AppState::askToSaveChanges(const QString& action)
{
    if (!m_paletteIsDirty || m_customPalette.empty())
        return true;
    const qint64 count = qint64(m_customPalette.size());
    WorkspaceDialogs::Alert alert;
    // With several windows open (a quit asks for each), "this palette" could
    // be any of them: an unnamed one is called by its window's title.
    const bool several = services().openWorkspaces && services().openWorkspaces().size() > 1;
    alert.message =
        tr("Save changes to %1?").arg(m_currentPaletteName.value_or(several ? listName() : tr("this palette")));
    if (!m_currentPaletteURL) {
        alert.informative = (count == 1 ? tr("The palette has 1 swatch that is not saved to the system colour "
                                             "picker. It will be lost by %1.")
                                        : tr("The palette has %1 swatches that are not saved to the system colour "
                                             "picker. They will be lost by %2.")
                                              .arg(count))
                                .arg(action);
    } else {
        const QString file = m_currentPaletteURL->fileName();
        alert.informative =
            count == 1 ? tr("The palette has 1 swatch that is not saved to %1. It will be lost by %2.").arg(file, action)
                       : tr("The palette has %1 swatches that are not saved to %2. They will be lost by %3.")
                             .arg(count)
                             .arg(file, action);
        if (const auto format = fileFormat(*m_currentPaletteURL)) {
            const QStringList lost = alphaLost(*format);
            if (!lost.isEmpty()) {
                const QString extension = QFileInfo(file).suffix().toUpper();
                alert.informative += QStringLiteral("\n\n") +
                                     tr("%1 holds no alpha: %2 will be saved opaque. Save As… a colour "
                                        "list keeps it.")
                                         .arg(extension, lost.join(QStringLiteral(", ")));
            }
        }
    }
    const bool asksForName = !m_currentPaletteURL && !m_currentPaletteName;
    alert.buttons = {asksForName ? tr("Save…") : tr("Save"), tr("Discard"), tr("Cancel")};
    const WorkspaceDialogs::Asking asking(id());
    switch (WorkspaceDialogs::shared().alert(alert)) {
    case 0: {
        savePalette();
        const bool saved = !m_paletteIsDirty;
        qCInfo(lcSave).noquote() << QStringLiteral("close question: saved=%1")
                                        .arg(saved ? QStringLiteral("true") : QStringLiteral("false"));
        return saved;
    }
    case 1:
        return true;
    default:
        return false;
    }
}

// --- File binding and display -------------------------------------------------

QString AppState::freeUntitledName(const QString& alsoTaken)
{
    QSet<QString> inUse;
    if (!alsoTaken.isEmpty())
        inUse.insert(alsoTaken);
    for (const AppState* state : services().openWorkspaces()) {
        if (state && !state->currentPaletteName())
            inUse.insert(state->untitledName());
    }
    QString candidate = untitledBase;
    for (int n = 2; inUse.contains(candidate); ++n)
        candidate = untitledBase + u' ' + QString::number(n);
    return candidate;
}

void AppState::setCurrentPaletteName(std::optional<QString> value)
{
    // The workspace counts its own old untitled name as taken, so it never
    // gets it back, registered or not; it takes the new one before telling of
    // the change, so what reads its name then (its window's title) reads that.
    if (m_currentPaletteName && !value)
        m_untitledName = freeUntitledName(m_untitledName);
    assign(m_currentPaletteName, std::move(value), &AppState::currentPaletteNameChanged);
    persist(); // also for an equal name
}

void AppState::setCurrentPaletteURL(std::optional<QUrl> value)
{
    assign(m_currentPaletteURL, std::move(value), &AppState::currentPaletteURLChanged);
    persist();
}

const QString& AppState::windowViewKey() const
{
    // Each row asks for the display as it is laid out and painted: the key is written out once.
    if (m_windowViewKey.isEmpty())
        m_windowViewKey = viewKeyMark + QStringLiteral("window-") + m_id.toString(QUuid::WithoutBraces).toUpper();
    return m_windowViewKey;
}

AppState::PaletteDisplay AppState::paletteDisplay() const
{
    m_readDisplay = [this] {
        for (const QString& key : {m_currentPaletteName ? *m_currentPaletteName : windowViewKey(), lastViewKey()}) {
            const auto text = services().paletteView(key);
            if (text == u"columns")
                return PaletteDisplay::columns;
            if (text == u"tiles")
                return PaletteDisplay::tiles;
        }
        return m_customPalette.size() >= 61 ? PaletteDisplay::tiles : PaletteDisplay::columns;
    }();
    return *m_readDisplay;
}

void AppState::setPaletteDisplay(PaletteDisplay display, bool asLastChoice)
{
    const QString key = m_currentPaletteName ? *m_currentPaletteName : windowViewKey();
    const QString text =
        display == PaletteDisplay::tiles ? QStringLiteral("tiles") : QStringLiteral("columns");
    // The workspace shows its choice itself; the record's change then finds
    // this display already shown, and tells only the others it changes.
    const bool changed = paletteDisplay() != display;
    m_readDisplay = display;
    services().setPaletteView(asLastChoice ? QStringList{key, lastViewKey()} : QStringList{key}, text);
    if (changed)
        emit paletteDisplayChanged();
    transitionWindow();
}

void AppState::notePaletteViews()
{
    const std::optional<PaletteDisplay> before = m_readDisplay;
    if (paletteDisplay() != before)
        emit paletteDisplayChanged();
}
