// Any bytes read as a palette file (ASE, GPL, ACO or a colour list, the first
// byte choosing the format and the chain), opened in a workspace and saved
// by that workspace's own Save As to a file of a writable format, and on
// twice more, as ASE, GPL or a colour list. What the workspace records
// between saves (the names as each file held them, the file it came from)
// is what each save writes from. Every swatch keeps the name its first file
// held (nameless too) as the name it is saved under, whatever earlier files
// made of it; each step's file holds the colours as that format holds them
// (or as the file it came from held them, where a save keeps that file's
// entries) and every name as the first file held it, except the names that
// step's notice tells (a colour list's keys for nameless swatches and names
// met again, what the format cannot hold), each held as told.
#include "WorkspaceRun.h"
#include "WrittenAsTold.h"

#include "Services/PaletteStore.h"
#include "Workspace/AppState.h"
#include "Workspace/NameLosses.h"

#include <QFile>
#include <QUuid>

#include <algorithm>
#include <cstdint>

using namespace SaveRoundTrip;

namespace {

QString extensionOf(ExportFormat format)
{
    return format == ExportFormat::ase ? QStringLiteral("ase")
           : format == ExportFormat::gpl ? QStringLiteral("gpl")
                                         : QStringLiteral("clr");
}

using Run = WorkspaceRun;

Run& run()
{
    static Run* shared = new Run("fuzz_save_chain");
    return *shared;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const QString sources[] = {QStringLiteral("ase"), QStringLiteral("gpl"), QStringLiteral("aco"),
                                      QStringLiteral("clr")};
    static const ExportFormat writable[] = {ExportFormat::ase, ExportFormat::gpl, ExportFormat::clr};
    const uint8_t choice = data[0];
    const ExportFormat chain[] = {writable[(choice >> 2) % 3], writable[(choice >> 4) % 3],
                                  writable[(choice >> 6) % 3]};
    const QByteArray bytes = bytesOf(data + 1, size - 1);
    const auto first = read(bytes, sources[choice & 3]);
    if (!first || first->colors.isEmpty())
        return 0;
    Run& r = run();
    const QString source = r.path(QStringLiteral("first.") + sources[choice & 3]);
    {
        QFile file(source);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    }
    AppState state(QUuid::createUuid(), false);
    state.loadPalette(PaletteStore::Entry{QStringLiteral("first"), std::nullopt, source, std::nullopt});
    // A workspace holds the first colours of a longer file.
    const qsizetype count = std::min<qsizetype>(first->colors.size(), AppState::maxSwatches);
    require(qsizetype(state.customPalette().size()) == count);
    const QList<TvColor> colors = first->colors.mid(0, count);
    // The palette as read: its colours and names stay; each swatch's first
    // name is what every save writes it under.
    QList<std::optional<QString>> names;
    for (qsizetype i = 0; i < count; ++i)
        names.append(first->held[i]);
    // The first file's entries go on whole while every step writes its format.
    using Kind = PaletteFile::Document::Kind;
    PaletteExport::Kept kept{&first->document, {}};
    for (qsizetype i = 0; i < count; ++i)
        kept.records.append(i);
    bool keeps = first->document.kind != Kind::none;
    int step = 0;
    for (const ExportFormat format : chain) {
        keeps = keeps && (format == ExportFormat::ase) == (first->document.kind == Kind::ase) &&
                (format == ExportFormat::gpl) == (first->document.kind == Kind::gpl);
        const QString extension = extensionOf(format);
        const QString target = r.path(QStringLiteral("step%1.").arg(++step) + extension);
        QFile::remove(target);
        r.lastNotice.clear();
        state.saveAs(target, format);
        const PaletteExport::Losses told =
            PaletteExport::losses(format, colors, names, PaletteExport::Repeats::kept,
                                  keeps ? kept : PaletteExport::Kept{});
        // The notice tells them.
        require(r.lastNotice.startsWith(QStringLiteral("Saved ")));
        require(r.lastNotice.contains(NameLosses::notice(format, extension.toUpper(), told)));
        const auto again = read(fileBytes(target), extension);
        require(again.has_value());
        requireAsTold(format, colors, first->held.mid(0, count), *again, told);
    }
    return 0;
}
