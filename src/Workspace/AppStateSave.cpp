// Saving the hand-built palette: back to its file, to a chosen file, into the
// colour lists; save versions that keep windows on one source in step.
#include "Workspace/AppState.h"

#include "Settings/Preferences.h"
#include "Workspace/SaveVersions.h"
#include "Services/ColorList.h"
#include "Services/PaletteCache.h"
#include "Services/PaletteExport.h"
#include "Workspace/WorkspaceDialogs.h"
#include "Workspace/WorkspaceLog.h"
#include "Workspace/WorkspaceServices.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace {

WorkspaceServices& services()
{
    return WorkspaceServices::shared();
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString lowerSuffix(const QUrl& url)
{
    const QString name = url.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

QString localPath(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

template <typename T> QList<T> toList(const std::vector<T>& values)
{
    return QList<T>(values.begin(), values.end());
}

} // namespace

// --- Formats and the source -----------------------------------------------------

std::optional<ExportFormat> AppState::fileFormat(const QUrl& url)
{
    const QString extension = lowerSuffix(url);
    if (extension == u"ase")
        return ExportFormat::ase;
    if (extension == u"gpl")
        return ExportFormat::gpl;
    if (extension == u"clr")
        return ExportFormat::clr;
    return std::nullopt;
}

QStringList AppState::alphaLost(ExportFormat format) const
{
    QStringList out;
    if (format != ExportFormat::ase && format != ExportFormat::gpl)
        return out;
    for (qint64 i = 0; i < qint64(m_customPalette.size()); ++i) {
        const double alpha = m_customPalette[std::size_t(i)].a;
        if (alpha < 0.999)
            out << swatchName(i) + QStringLiteral(" (") + QString::number(std::lround(alpha * 100)) +
                       QStringLiteral("%)");
    }
    return out;
}

QString AppState::sourceKind() const
{
    if (m_currentPaletteURL) {
        const QString name = m_currentPaletteURL->fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
    }
    return m_currentPaletteName ? tr("colour list") : tr("unsaved");
}

std::optional<QString> AppState::sourceKey() const
{
    if (m_currentPaletteURL) {
        if (!m_currentPaletteURL->isLocalFile())
            return m_currentPaletteURL->toString();
        return QDir::cleanPath(QFileInfo(m_currentPaletteURL->toLocalFile()).absoluteFilePath());
    }
    if (m_currentPaletteName)
        return QStringLiteral("list:") + *m_currentPaletteName;
    return std::nullopt;
}

bool AppState::sourceMovedSinceLoad() const
{
    const auto key = sourceKey();
    return key && SaveVersions::shared().version(*key) != m_loadedVersion;
}

// --- Save ---------------------------------------------------------------------------

void AppState::savePalette()
{
    if (m_customPalette.empty())
        return;
    const bool moved = sourceMovedSinceLoad();
    qCInfo(lcSave).noquote() << QStringLiteral("save: url=%1 name=%2 moved=%3 dirty=%4")
                                    .arg(m_currentPaletteURL ? m_currentPaletteURL->fileName()
                                                             : QStringLiteral("none"),
                                         m_currentPaletteName.value_or(QStringLiteral("none")), yesNo(moved),
                                         yesNo(m_paletteIsDirty));
    if (moved) {
        afterNestedLoops([self = QPointer<AppState>(this)] {
            if (self)
                self->askAboutMovedSource();
        });
        return;
    }
    saveWithoutAsking();
}

void AppState::saveWithoutAsking()
{
    if (m_currentPaletteURL)
        saveBack(*m_currentPaletteURL);
    else if (m_currentPaletteName)
        savePaletteAs(*m_currentPaletteName);
    else
        services().runSavePrompt(*this);
}

void AppState::askAboutMovedSource()
{
    WorkspaceDialogs::Alert alert;
    alert.message = tr("“%1” was saved from another window after this one loaded it.")
                        .arg(m_currentPaletteName.value_or(m_untitledName));
    alert.informative = tr("Save As… keeps both palettes. Replace overwrites what that window saved.");
    alert.buttons = {tr("Save As…"), tr("Replace"), tr("Cancel")};
    switch (WorkspaceDialogs::shared().alert(alert)) {
    case 0:
        if (m_currentPaletteURL)
            services().runSaveAsPanel(*this);
        else
            services().runSavePrompt(*this);
        break;
    case 1:
        saveWithoutAsking();
        break;
    default:
        break;
    }
}

void AppState::saveBack(const QUrl& url)
{
    const QString name = m_currentPaletteName.value_or(m_untitledName);
    const QString fileName = url.fileName();
    if (const auto format = fileFormat(url)) {
        const QString path = localPath(url);
        if (const auto error = write(*format, path, name)) {
            qCInfo(lcSave).noquote() << QStringLiteral("failed %1: %2").arg(path, *error);
            showNotice(*error, noticeSeconds, ToastPlace::own);
            return;
        }
        setPaletteIsDirty(false);
        recordSaved();
        PaletteCache::shared().clear();
        qCInfo(lcSave).noquote() << QStringLiteral("wrote %1").arg(path);
        const QStringList lost = alphaLost(*format);
        if (lost.isEmpty()) {
            showNotice(tr("Saved %1").arg(fileName), noticeSeconds, ToastPlace::own);
        } else {
            const QString extension = QFileInfo(fileName).suffix().toUpper();
            showNotice(tr("Saved %1 · %2 holds no alpha, so %3 went in opaque")
                           .arg(fileName, extension, lost.join(QStringLiteral(", "))),
                       noticeSeconds, ToastPlace::own);
        }
        return;
    }
    // A format that is only read (ACO, stylesheets) turns into a colour list.
    // The file binding goes only once that list is written (savePaletteAs
    // drops it), so a failed save leaves the workspace bound as it was.
    const QString extension = QFileInfo(fileName).suffix();
    if (!savePaletteAs(name))
        return;
    const QString upper = extension.toUpper();
    if (const auto exportable = fromCaseName<ExportFormat>(extension.toLower())) {
        const ExportFormat format = *exportable;
        WorkspaceSeam::NoticeAction action{tr("Export as %1").arg(ExportFormats::title(format)),
                                           [self = QPointer<AppState>(this), format] {
                                               if (self)
                                                   services().runExport(format, *self);
                                           }};
        showNotice(tr("%1 is never written back · saved to the colour picker").arg(upper), noticeSeconds,
                   ToastPlace::own, std::move(action));
    } else {
        showNotice(tr("%1 can’t be written back · saved to the colour picker").arg(upper), noticeSeconds,
                   ToastPlace::own);
    }
}

std::optional<QString> AppState::write(ExportFormat format, const QString& path, const QString& name) const
{
    const QString fileName = QFileInfo(path).fileName();
    const QList<TvColor> colors = toList(m_customPalette);
    const QList<std::optional<QString>> names = toList(paletteNameList());
    if (format == ExportFormat::clr) {
        ColorList list(name);
        // The export names repeat when a swatch's own name is "Sky 2" beside two
        // "Sky"s; a list keeps one colour per key, so such a key is numbered on.
        QSet<QString> used;
        for (const PaletteExport::Entry& entry : PaletteExport::entries(colors, names)) {
            QString key = entry.name;
            for (int n = 2; used.contains(key); ++n)
                key = entry.name + u' ' + QString::number(n);
            used.insert(key);
            list.setColor(entry.color, key);
        }
        if (const auto error = list.write(path))
            return tr("The file “%1” couldn’t be saved: %2").arg(fileName, *error);
        return std::nullopt;
    }
    const auto bytes =
        PaletteExport::data(format, colors, names, name, Preferences::shared().formatOptions());
    if (!bytes)
        return tr("The file “%1” couldn’t be saved.").arg(fileName);
    // Written whole: a failure leaves the earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return tr("The file “%1” couldn’t be saved: %2").arg(fileName, file.errorString());
    if (file.write(*bytes) != bytes->size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return tr("The file “%1” couldn’t be saved: %2").arg(fileName, error);
    }
    if (!file.commit())
        return tr("The file “%1” couldn’t be saved: %2").arg(fileName, file.errorString());
    return std::nullopt;
}

void AppState::saveAs(const QString& path, ExportFormat format)
{
    const QFileInfo info(path);
    const QString name = info.completeBaseName();
    if (const auto error = write(format, path, name)) {
        showNotice(*error, noticeSeconds, ToastPlace::own);
        return;
    }
    setCurrentPaletteName(name);
    setCurrentPaletteURL(QUrl::fromLocalFile(info.absoluteFilePath()));
    setPaletteIsDirty(false);
    recordSaved();
    PaletteCache::shared().clear();
    Preferences::shared().refreshPalettes();
    showNotice(tr("Saved %1").arg(info.fileName()), noticeSeconds, ToastPlace::own);
}

bool AppState::savePaletteAs(const QString& name)
{
    if (const auto message = PaletteStore::save(toList(m_customPalette), toList(paletteNameList()), name)) {
        showNotice(*message, noticeSeconds, ToastPlace::own);
        return false;
    }
    setCurrentPaletteName(name);
    setCurrentPaletteURL(std::nullopt);
    setPaletteIsDirty(false);
    recordSaved();
    PaletteCache::shared().clear();
    upsertAvailablePalette(
        PaletteStore::Entry{name, std::nullopt, PaletteStore::fileFor(name), qint64(m_customPalette.size())});
    showNotice(tr("Saved %1 to the system colour picker").arg(name), noticeSeconds, ToastPlace::own);
    reconcileBench();
    return true;
}

// --- Save versions ------------------------------------------------------------------

void AppState::recordSaved()
{
    const auto key = sourceKey();
    if (!key)
        return;
    const qint64 version = SaveVersions::shared().version(*key) + 1;
    SaveVersions::shared().setVersion(*key, version);
    m_loadedVersion = version;
    for (AppState* other : services().openWorkspaces()) {
        if (other && other != this && !other->paletteIsDirty() && other->sourceKey() == key)
            other->takeSaved(*this);
    }
}

void AppState::takeSaved(const AppState& from)
{
    setReplacingPalette(true);
    setCustomPalette(from.customPalette());
    resetPaletteSwatchIDs();
    setPaletteNames(from.paletteNameList());
    setReplacingPalette(false);
    if (m_selectedSwatch && (*m_selectedSwatch < 0 || *m_selectedSwatch >= qint64(m_customPalette.size())))
        setSelectedSwatch(std::nullopt);
    setPaletteIsDirty(false);
    m_loadedVersion = from.loadedVersion();
    markPaletteChanged();
    reshape();
    reconcileBench();
    showNotice(tr("Updated from another window’s save"), noticeSeconds, ToastPlace::own);
}
