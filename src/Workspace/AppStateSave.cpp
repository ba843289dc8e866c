// Saving the hand-built palette: back to its file, to a chosen file, into the
// colour lists; save versions that keep windows on one source in step.
#include "Workspace/AppState.h"
#include "Platform/FileNames.h"

#include "Settings/Preferences.h"
#include "Workspace/SaveVersions.h"
#include "Workspace/NameLosses.h"
#include "Services/ColorList.h"
#include "Services/FileBytes.h"
#include "Services/PaletteCache.h"
#include "Services/PaletteExport.h"
#include "Services/WholeFile.h"
#include "Workspace/WorkspaceDialogs.h"
#include "Workspace/WorkspaceLog.h"
#include "Workspace/WorkspaceServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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
    return url.isLocalFile() ? FileNames::localFile(url) : url.toString();
}

template <typename T> QList<T> toList(const std::vector<T>& values)
{
    return QList<T>(values.begin(), values.end());
}

QString cleanPath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The digest of what this process last wrote to each file, from any window:
// a file that holds it has not been changed from outside.
QHash<QString, QByteArray>& ourWrites()
{
    static QHash<QString, QByteArray> writes;
    return writes;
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
        return QDir::cleanPath(QFileInfo(FileNames::localFile(*m_currentPaletteURL)).absoluteFilePath());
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
    if ((m_currentPaletteURL || m_currentPaletteName) && !mayWriteOverSource())
        return;
    if (m_currentPaletteURL)
        saveBack(*m_currentPaletteURL);
    else if (m_currentPaletteName)
        savePaletteAs(*m_currentPaletteName);
    else
        services().runSavePrompt(*this);
}

bool AppState::mayWriteOverSource(bool savingAs)
{
    const QString shown = m_currentPaletteName.value_or(m_untitledName);
    const auto offerSaveAs = [&] {
        if (m_currentPaletteURL)
            services().runSaveAsPanel(*this);
        else
            services().runSavePrompt(*this);
    };
    const auto ask = [&](const QString& message, const QString& informative) {
        WorkspaceDialogs::Alert alert;
        alert.message = message;
        alert.informative = informative;
        alert.buttons = {tr("Save As…"), tr("Replace"), tr("Cancel")};
        switch (WorkspaceDialogs::shared().alert(alert)) {
        case 0:
            offerSaveAs();
            return false;
        case 1:
            return true;
        default:
            return false;
        }
    };
    const bool localFile = m_currentPaletteURL && m_currentPaletteURL->isLocalFile();
    const std::optional<QString> path =
        localFile ? std::optional(cleanPath(FileNames::localFile(*m_currentPaletteURL))) : std::nullopt;
    // A file marked read-only is not replaced behind its back (the folder
    // would let the new copy in): the palette can go to a file of its own.
    // Save As onto it is told by the write's own reason.
    if (!savingAs && path && fileFormat(*m_currentPaletteURL) && !WholeFile::mayReplace(*path)) {
        WorkspaceDialogs::Alert alert;
        alert.message = tr("You may not change “%1”.").arg(m_currentPaletteURL->fileName());
        alert.informative =
            tr("The file is read-only. Save As… writes the palette to a new file; the original "
               "stays as it is.");
        alert.buttons = {tr("Save As…"), tr("Cancel")};
        qCInfo(lcSave).noquote() << QStringLiteral("refused %1: read-only").arg(*path);
        if (WorkspaceDialogs::shared().alert(alert) == 0)
            offerSaveAs();
        return false;
    }
    // Only a source written in its own format loses the colours left out:
    // a read-only file turns into a colour list of its own.
    const bool writesSource = !m_currentPaletteURL || fileFormat(*m_currentPaletteURL);
    if (writesSource && m_leftOut > 0 && m_leftOutSource && sourceKey() == m_leftOutSource) {
        const qint64 held = qint64(m_customPalette.size()) + m_leftOut;
        const QString gone =
            m_leftOut == 1
                ? tr("Replace writes these swatches over it and the other colour is gone. Save As… keeps the "
                     "original whole.")
                : tr("Replace writes these swatches over it and the other %1 colours are gone. Save As… keeps "
                     "the original whole.")
                      .arg(m_leftOut);
        if (!ask(tr("“%1” holds %2 colours; this palette has only the first %3.")
                     .arg(shown, QString::number(held), QString::number(maxSwatches)),
                 gone))
            return false;
    }
    if (writesSource && path && m_fileKept && m_fileKept->path == *path && m_fileKept->partial) {
        if (!ask(
                tr("Only part of “%1” could be read.").arg(m_currentPaletteURL->fileName()),
                tr("Replace writes these swatches over it and what could not be read is gone. Save As… keeps "
                   "the original whole.")))
            return false;
    }
    if (!savingAs && path && m_fileKept && fileFormat(*m_currentPaletteURL)) {
        if (m_fileKept->path == *path && !m_fileKept->digest.isEmpty()) {
            const auto bytes = readRegularFile(*path, PaletteFile::maxFileSize);
            const QByteArray now = bytes ? PaletteFile::digest(*bytes) : QByteArray();
            if (!now.isEmpty() && now != m_fileKept->digest && now != ourWrites().value(*path)) {
                if (!ask(tr("“%1” changed on disk since it was read.").arg(m_currentPaletteURL->fileName()),
                         tr("Another program changed the file. Replace writes this palette over those "
                            "changes; Save As… keeps both.")))
                    return false;
            }
        }
    }
    return true;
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
        // Told before the write, which leaves the file holding only sRGB.
        takeUpSource(*format);
        const QString lost = lostOnSave(*format, QFileInfo(fileName).suffix().toUpper());
        const qint64 linked = WholeFile::otherNames(path);
        if (const auto error = write(*format, path, name)) {
            qCInfo(lcSave).noquote() << QStringLiteral("failed %1: %2").arg(path, *error);
            showNotice(*error, noticeSeconds, ToastPlace::own);
            return;
        }
        setPaletteIsDirty(false);
        m_leftOut = 0;
        recordSaved();
        PaletteCache::shared().clear();
        qCInfo(lcSave).noquote() << QStringLiteral("wrote %1").arg(path);
        // A stopped save's copy that holds more than the file stays, and is named again.
        showNotice(tr("Saved %1").arg(fileName) + lost + otherNamesKept(linked) + keptCopies(), noticeSeconds,
                   ToastPlace::own);
        return;
    }
    // A format that is only read (ACO, stylesheets) turns into a colour list.
    // The file binding goes only once that list is written (savePaletteAs
    // drops it), so a failed save leaves the workspace bound as it was.
    const QString extension = QFileInfo(fileName).suffix();
    const QString changed = changedInPicker();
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
        showNotice(tr("%1 is never written back · saved to the colour picker").arg(upper) + changed,
                   noticeSeconds, ToastPlace::own, std::move(action));
    } else {
        showNotice(tr("%1 can’t be written back · saved to the colour picker").arg(upper) + changed,
                   noticeSeconds, ToastPlace::own);
    }
}

QString AppState::lostOnSave(ExportFormat format, const QString& extension) const
{
    QString out;
    const QStringList alpha = alphaLost(format);
    if (!alpha.isEmpty())
        out += tr(" · %1 holds no alpha, so %2 went in opaque").arg(extension, alpha.join(QStringLiteral(", ")));
    if (format == ExportFormat::gpl) {
        QStringList range;
        for (qint64 i = 0; i < qint64(m_customPalette.size()); ++i) {
            const TvColor& c = m_customPalette[std::size_t(i)];
            const auto outside = [](double v) { return v < -0.5 / 255 || v > 1 + 0.5 / 255; };
            if (outside(c.r) || outside(c.g) || outside(c.b))
                range << swatchName(i);
        }
        if (!range.isEmpty())
            out += tr(" · %1 holds only sRGB, so %2 went in clipped").arg(extension, range.join(QStringLiteral(", ")));
    }
    // Colours a colour list held in other spaces are written in sRGB.
    if (const qint64 converted = otherSpaceSwatches(); converted == 1)
        out += tr(" · 1 colour of another colour space went in as sRGB");
    else if (converted > 1)
        out += tr(" · %1 colours of other colour spaces went in as sRGB").arg(converted);
    // Names the file holds otherwise than given: a colour list keys each
    // colour by a name of its own, GPL starts no name with blanks.
    // Entries that go back as the file held them lose nothing.
    const NamesToWrite toWrite = namesToWrite();
    out += NameLosses::told(format, extension, toList(m_customPalette), toWrite.names, PaletteExport::Repeats::kept,
                            PaletteExport::Kept{toWrite.document, toWrite.records});
    // What the file held in ASE's own terms, when the palette goes to another format.
    if (format != ExportFormat::ase) {
        if (const QStringList parts = aseHeldLost(); !parts.isEmpty())
            out += tr(" · %1 holds less than ASE: %2").arg(extension, parts.join(QStringLiteral(", ")));
    }
    return out;
}

qint64 AppState::otherSpaceSwatches() const
{
    if (!m_fileKept || m_fileKept->otherSpace.isEmpty())
        return 0;
    return std::count_if(m_paletteSwatchIDs.cbegin(), m_paletteSwatchIDs.cend(),
                         [this](const QUuid& id) { return m_fileKept->otherSpace.contains(id); });
}

QString AppState::keptCopies()
{
    if (!m_currentPaletteURL || !m_currentPaletteURL->isLocalFile())
        return QString();
    const QStringList kept = WholeFile::removeStaleCopies(FileNames::localFile(*m_currentPaletteURL));
    if (kept.isEmpty())
        return QString();
    QStringList names;
    for (const QString& copy : kept)
        names << QStringLiteral("“%1”").arg(QFileInfo(copy).fileName());
    return tr(" · a save of “%1” was stopped before it was done, and what it was writing is kept in %2")
        .arg(m_currentPaletteURL->fileName(), names.join(QStringLiteral(", ")));
}

QString AppState::otherNamesKept(qint64 otherNames)
{
    if (otherNames <= 0)
        return QString();
    return otherNames == 1 ? tr(" · its other name (a hard link) still holds the earlier file")
                           : tr(" · its %1 other names (hard links) still hold the earlier file").arg(otherNames);
}

QString AppState::cutAtOpening() const
{
    if (m_leftOut <= 0 || !m_leftOutSource || sourceKey() != m_leftOutSource)
        return QString();
    return tr(" · “%1” holds %2 colours; this file holds the first %3")
        .arg(m_currentPaletteName.value_or(m_untitledName),
             QString::number(qint64(m_customPalette.size()) + m_leftOut),
             QString::number(m_customPalette.size()));
}

QList<std::optional<QString>> AppState::namesAsHeld() const
{
    QList<std::optional<QString>> names = toList(paletteNameList());
    const bool bound = m_fileKept && m_currentPaletteURL && m_currentPaletteURL->isLocalFile() &&
                       m_fileKept->path == cleanPath(FileNames::localFile(*m_currentPaletteURL));
    if (!bound)
        return names;
    QList<std::optional<QString>> held;
    for (const QUuid& id : m_paletteSwatchIDs) {
        const auto at = m_fileKept->held.constFind(id);
        held.append(at == m_fileKept->held.constEnd() ? std::nullopt : std::optional(*at));
    }
    return PaletteExport::namesAsHeld(std::move(names), held, toList(m_customPalette));
}

QStringList AppState::aseHeldLost() const
{
    QStringList parts;
    if (m_mode != HarmonyMode::paletteBuilder || !m_fileKept || !m_fileKept->document ||
        m_fileKept->document->kind != PaletteFile::Document::Kind::ase)
        return parts;
    const PaletteFile::Document& document = *m_fileKept->document;
    qint64 models = 0, kinds = 0;
    for (const QUuid& id : m_paletteSwatchIDs) {
        const auto at = m_fileKept->records.constFind(id);
        if (at == m_fileKept->records.constEnd() || *at >= document.records.size())
            continue;
        const auto& record = document.records[*at];
        models += !record.afterName.startsWith("RGB ");
        kinds += record.type != 2;
    }
    if (models > 0)
        parts << tr("%1 Gray, CMYK or Lab colours went in as sRGB").arg(models);
    if (kinds > 0)
        parts << tr("%1 global or spot colours went in as normal ones").arg(kinds);
    // Groups that hold no swatch are kept whole among the blocks not read.
    const auto groupStart = [](const QByteArray& block) { return block.startsWith("\xC0\x01"); };
    bool groups = !document.groups.isEmpty() ||
                  std::any_of(document.blocksAfter.cbegin(), document.blocksAfter.cend(), groupStart);
    for (const auto& record : document.records)
        groups = groups || std::any_of(record.blocksBefore.cbegin(), record.blocksBefore.cend(), groupStart);
    if (groups)
        parts << tr("the groups went flat");
    return parts;
}

void AppState::takeUpSource(ExportFormat format)
{
    const std::optional<QString> source =
        m_currentPaletteURL && m_currentPaletteURL->isLocalFile()
            ? std::optional(cleanPath(FileNames::localFile(*m_currentPaletteURL)))
            : std::nullopt;
    // A palette bound to its file by a restored workspace has not read it
    // in this run: what the file holds now is what there is to keep.
    if (format != ExportFormat::clr && source && (!m_fileKept || m_fileKept->path != *source)) {
        if (const auto opened = PaletteFile::readDocument(*source)) {
            FileKept found;
            found.path = *source;
            if (opened->document.kind != PaletteFile::Document::Kind::none)
                found.document = std::make_shared<const PaletteFile::Document>(opened->document);
            found.digest = opened->digest;
            found.keys = opened->keys;
            m_fileKept = std::move(found);
        }
    }
}

AppState::NamesToWrite AppState::namesToWrite() const
{
    NamesToWrite out;
    const QList<TvColor> colors = toList(m_customPalette);
    out.names = toList(paletteNameList());
    // The file the palette was read from keeps what it held, whichever
    // file the palette is written to in that file's format.
    const std::optional<QString> source =
        m_currentPaletteURL && m_currentPaletteURL->isLocalFile()
            ? std::optional(cleanPath(FileNames::localFile(*m_currentPaletteURL)))
            : std::nullopt;
    const bool bound = m_fileKept && source && m_fileKept->path == *source;
    out.document = bound && m_fileKept->document ? m_fileKept->document.get() : nullptr;
    const PaletteFile::Document* document = out.document;
    // Each swatch's record by its identity; one whose identity is new (a
    // restored or taken-over palette) by its unchanged colour.
    QList<std::optional<qsizetype>>& records = out.records;
    if (bound) {
        const qsizetype heldCount = document ? document->records.size() : m_fileKept->keys.size();
        QList<bool> used(heldCount, false);
        for (const QUuid& id : m_paletteSwatchIDs) {
            const auto at = m_fileKept->records.constFind(id);
            std::optional<qsizetype> record;
            if (at != m_fileKept->records.constEnd() && *at < used.size() && !used[*at])
                record = *at;
            records.append(record);
            if (record)
                used[*record] = true;
        }
        for (qsizetype i = 0; document && i < records.size() && i < colors.size(); ++i) {
            if (records[i])
                continue;
            for (qsizetype r = 0; r < document->records.size(); ++r) {
                if (!used[r] && document->records[r].color == colors[i]) {
                    records[i] = r;
                    used[r] = true;
                    break;
                }
            }
        }
    }
    // Names the file holds go back as they stand (a nameless swatch stays
    // nameless), whatever format they go to: by each swatch's identity, from
    // file to file, else from the record it came from.
    QList<std::optional<QString>> held;
    for (qsizetype i = 0; i < qsizetype(m_paletteSwatchIDs.size()); ++i) {
        const auto at = bound ? m_fileKept->held.constFind(m_paletteSwatchIDs[std::size_t(i)])
                              : QHash<QUuid, QString>::const_iterator();
        const qsizetype record = i < records.size() && records[i] ? *records[i] : -1;
        if (bound && at != m_fileKept->held.constEnd())
            held.append(*at);
        else if (record >= 0 && document)
            held.append(document->records[record].heldName);
        else if (record >= 0 && bound && record < m_fileKept->keys.size())
            held.append(m_fileKept->keys[record]);
        else
            held.append(std::nullopt);
    }
    out.names = PaletteExport::namesAsHeld(std::move(out.names), held, colors);
    return out;
}

std::optional<QString> AppState::write(ExportFormat format, const QString& path, const QString& name)
{
    const QString fileName = QFileInfo(path).fileName();
    const QString target = cleanPath(path);
    const QList<TvColor> colors = toList(m_customPalette);
    takeUpSource(format);
    const NamesToWrite toWrite = namesToWrite();
    const QList<std::optional<QString>>& names = toWrite.names;
    const QList<std::optional<qsizetype>>& records = toWrite.records;
    const PaletteFile::Document* document = toWrite.document;
    // A save writes each name as given, a name met again too (ASE and GPL
    // hold them); a colour list keys each colour by a name of its own.
    const QList<PaletteExport::Entry> entries = PaletteExport::entries(
        colors, names, format == ExportFormat::clr ? PaletteExport::Repeats::keyed : PaletteExport::Repeats::kept);
    QByteArray bytes;
    if (format == ExportFormat::clr) {
        ColorList list(name);
        for (const PaletteExport::Entry& entry : entries)
            list.setColor(entry.color, entry.name);
        bytes = list.data();
    } else {
        PaletteExport::Kept kept;
        QString written = name;
        if (document) {
            kept.document = document;
            kept.records = records;
            // Saved back where it came from, a GIMP palette keeps the name its header gives.
            if (target == m_fileKept->path && document->name)
                written = *document->name;
        }
        QList<std::optional<QString>> given;
        for (const PaletteExport::Entry& entry : entries)
            given.append(entry.name);
        const auto data =
            PaletteExport::data(format, colors, given, written, Preferences::shared().formatOptions(), kept);
        if (!data)
            return tr("The file “%1” couldn’t be saved.").arg(fileName);
        bytes = *data;
    }
    // Written whole: a failure leaves the earlier file as it was.
    WholeFile::removeStaleCopies(path);
    if (const auto error = WholeFile::write(path, bytes))
        return tr("The file “%1” couldn’t be saved: %2").arg(fileName, *error);
    // A stopped save's copy of what the file now holds is no longer needed.
    WholeFile::removeStaleCopies(path);
    // What the file holds now: a later save tells an outside change from it.
    const QByteArray digest = PaletteFile::digest(bytes);
    ourWrites().insert(target, digest);
    if (!m_fileKept || m_fileKept->path != target) {
        // A new file: what the old one held goes along while it is in that file's format.
        FileKept moved;
        moved.path = target;
        if (m_fileKept && m_fileKept->document &&
            (format == ExportFormat::ase) == (m_fileKept->document->kind == PaletteFile::Document::Kind::ase) &&
            (format == ExportFormat::gpl) == (m_fileKept->document->kind == PaletteFile::Document::Kind::gpl)) {
            moved.document = m_fileKept->document;
            moved.records = m_fileKept->records;
        } else if (m_fileKept && !m_fileKept->document && format == ExportFormat::clr) {
            moved.keys = m_fileKept->keys;
            moved.records = m_fileKept->records;
        }
        m_fileKept = std::move(moved);
    }
    m_fileKept->digest = digest;
    // Each swatch's name as it went in, for the next write, to this file or
    // another: a name the format made for it (a colour list's key for a
    // nameless swatch or a name met again) or what it could not hold stays
    // the format's, so the next file gets the name as the swatch has it.
    m_fileKept->held.clear();
    for (qsizetype i = 0; i < entries.size() && i < qsizetype(m_paletteSwatchIDs.size()); ++i)
        m_fileKept->held.insert(m_paletteSwatchIDs[std::size_t(i)], names.value(i).value_or(entries[i].name));
    // The file now holds every colour in sRGB, and nothing unread.
    m_fileKept->otherSpace.clear();
    m_fileKept->partial = false;
    return std::nullopt;
}

bool AppState::saveAs(const QString& path, ExportFormat chosen)
{
    const QFileInfo info(path);
    // The file's name says what it is: a typed extension of a palette format
    // wins over the format list, and a name that says no palette format gets
    // nothing written that could not be read back.
    const auto typed = fileFormat(QUrl::fromLocalFile(info.absoluteFilePath()));
    if (!typed) {
        showNotice(tr("%1 is not a palette file name · end it in .%2")
                       .arg(info.fileName(), ExportFormats::fileExtension(chosen)),
                   noticeSeconds, ToastPlace::own);
        return false;
    }
    const ExportFormat format = *typed;
    // Onto the palette's own file, the questions Save asks before writing
    // over it are asked here too (the panel only asked about replacing).
    if (m_currentPaletteURL && m_currentPaletteURL->isLocalFile() &&
        cleanPath(FileNames::localFile(*m_currentPaletteURL)) == cleanPath(path) && !mayWriteOverSource(true))
        return false;
    const QString name = info.completeBaseName();
    takeUpSource(format);
    // Told before the write, which binds the palette to the new file.
    const QString lost = (cleanPath(path) == m_leftOutSource ? QString() : cutAtOpening()) +
                         lostOnSave(format, info.suffix().toUpper());
    const qint64 linked = WholeFile::otherNames(path);
    if (const auto error = write(format, path, name)) {
        showNotice(*error, noticeSeconds, ToastPlace::own);
        return false;
    }
    setCurrentPaletteName(name);
    setCurrentPaletteURL(QUrl::fromLocalFile(info.absoluteFilePath()));
    setPaletteIsDirty(false);
    if (m_leftOutSource == cleanPath(path))
        m_leftOut = 0;
    recordSaved();
    PaletteCache::shared().clear();
    Preferences::shared().refreshPalettes();
    // The typed extension won over the format chosen in the list: say which was written.
    const QString written = format == chosen ? QString()
                                             : tr(" · written as %1, as its name says, not as %2")
                                                   .arg(ExportFormats::title(format), ExportFormats::title(chosen));
    showNotice(tr("Saved %1").arg(info.fileName()) + written + lost + otherNamesKept(linked) + keptCopies(),
               noticeSeconds, ToastPlace::own);
    return true;
}

QString AppState::changedInPicker() const
{
    // Told as a save to a colour list tells it: the picker keys each colour by a name.
    return NameLosses::told(ExportFormat::clr, QStringLiteral("CLR"), toList(m_customPalette),
                            namesToWrite().names, PaletteExport::Repeats::keyed);
}

bool AppState::savePaletteAs(const QString& name)
{
    // One list of names for the notice and the file: those a save to a
    // colour list writes (a nameless swatch stays nameless, a name as its
    // file held it), keyed apart as the notice tells.
    const QList<std::optional<QString>> names = namesToWrite().names;
    const QString changed = changedInPicker();
    if (const auto message = PaletteStore::save(toList(m_customPalette), names, name)) {
        showNotice(*message, noticeSeconds, ToastPlace::own);
        return false;
    }
    setCurrentPaletteName(name);
    setCurrentPaletteURL(std::nullopt);
    setPaletteIsDirty(false);
    m_leftOut = 0;
    recordSaved();
    PaletteCache::shared().clear();
    upsertAvailablePalette(
        PaletteStore::Entry{name, std::nullopt, PaletteStore::fileFor(name), qint64(m_customPalette.size())});
    showNotice(tr("Saved %1 to the system colour picker").arg(name) + changed, noticeSeconds,
               ToastPlace::own);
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
    // The file now holds what that window wrote: what it keeps of the file
    // holds here too (by colour, since the swatches are new).
    m_fileKept = from.m_fileKept;
    if (m_fileKept) {
        m_fileKept->records.clear();
        // The names the file holds, by position, for the new swatches.
        QHash<QUuid, QString> held;
        for (std::size_t i = 0; i < m_paletteSwatchIDs.size() && i < from.m_paletteSwatchIDs.size(); ++i) {
            if (const auto at = from.m_fileKept->held.constFind(from.m_paletteSwatchIDs[i]);
                at != from.m_fileKept->held.constEnd())
                held.insert(m_paletteSwatchIDs[i], *at);
        }
        m_fileKept->held = std::move(held);
    }
    m_leftOut = from.m_leftOut;
    m_leftOutSource = from.m_leftOutSource;
    markPaletteChanged();
    reshape();
    reconcileBench();
    showNotice(tr("Updated from another window’s save"), noticeSeconds, ToastPlace::own);
}
