// Any bytes read as a palette file (ASE, GPL, ACO or a colour list), opened in
// a workspace and exported by that workspace's own Export in a format chosen
// from the menu, to a file whose typed extension may name another format.
// The file holds the format its extension names (the typed name wins, as in
// Save As, and the notice says so); a name of a palette format nothing
// writes gets no file; a name of no format gets the format chosen, and the
// notice says the name does not tell it. A file of a palette format reads
// back with every colour as that format holds it and every name as the first
// file held it, except the names the notice tells; any other holds what that
// format's writer gives for the palette.
#include "WorkspaceRun.h"
#include "WrittenAsTold.h"

#include "Services/PaletteStore.h"
#include "Settings/Preferences.h"
#include "Workspace/AppState.h"
#include "Workspace/ExportRunner.h"
#include "Workspace/NameLosses.h"
#include "Workspace/PaletteDrag.h"

#include <QFile>
#include <QUuid>

#include <cstdint>

using namespace SaveRoundTrip;

namespace {

WorkspaceRun& run()
{
    static WorkspaceRun* shared = new WorkspaceRun("fuzz_export");
    return *shared;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static const QString sources[] = {QStringLiteral("ase"), QStringLiteral("gpl"), QStringLiteral("aco"),
                                      QStringLiteral("clr")};
    constexpr auto& cases = EnumCases<ExportFormat>::cases;
    const QString source = sources[data[0] & 3];
    const ExportFormat chosen = cases[data[1] % cases.size()].first;
    // The extension typed: one of an export format, one of a palette format
    // nothing writes, or one of no format.
    const uint8_t typing = data[2] % (cases.size() + 2);
    const QString typed = typing < cases.size() ? ExportFormats::fileExtension(cases[typing].first)
                          : typing == cases.size() ? QStringLiteral("aco")
                                                   : QStringLiteral("txt");
    const QByteArray bytes = bytesOf(data + 3, size - 3);
    const auto first = read(bytes, source);
    if (!first || first->colors.isEmpty())
        return 0;
    WorkspaceRun& r = run();
    AppState state(QUuid::createUuid(), false);
    const auto [colors, firstHeld, names] = openFirst(r, state, bytes, source, *first);

    const QString target = r.path(QStringLiteral("export.") + typed);
    QFile::remove(target);
    WorkspaceDialogs::shared().chooseExportFile = [&target](const WorkspaceDialogs::ExportPanel&) {
        return std::optional<QString>(target);
    };
    r.lastNotice.clear();
    ExportRunner::run(chosen, state);
    if (typed == u"aco") {
        require(!QFile::exists(target));
        require(r.lastNotice.contains(QStringLiteral("names a palette format Tavelo does not write")));
        return 0;
    }
    const ExportFormat written = fromCaseName<ExportFormat>(typed == u"md" ? QStringLiteral("markdown") : typed)
                                     .value_or(chosen);
    require(r.lastNotice.startsWith(
        QStringLiteral("Exported %1 swatches as %2").arg(colors.size()).arg(ExportFormats::title(written))));
    require((written != chosen) ==
            r.lastNotice.contains(QStringLiteral(" · written as %1, as its name says, not as %2")
                                      .arg(ExportFormats::title(written), ExportFormats::title(chosen))));
    // A name of no format keeps the format chosen, and the notice says the name does not tell it.
    const QString extension = ExportFormats::fileExtension(written);
    require((typed == u"txt") == r.lastNotice.contains(QStringLiteral(" · the name “export.txt” does not say it holds %1 · end it in .%2")
                                                            .arg(ExportFormats::title(written), extension)));
    const QByteArray held = fileBytes(target);
    if (written == ExportFormat::ase || written == ExportFormat::gpl || written == ExportFormat::clr) {
        const PaletteExport::Losses told = PaletteExport::losses(written, colors, names);
        require(r.lastNotice.contains(NameLosses::notice(written, extension.toUpper(), told)));
        const auto again = read(held, extension);
        require(again.has_value());
        requireAsTold(written, colors, firstHeld, *again, told);
        return 0;
    }
    // What that format's writer gives for the palette, names as the first file held them.
    const PaletteDrag::Contents palette = PaletteDrag::contents(state);
    require(palette.names == names);
    const auto expected =
        PaletteExport::data(written, colors, names, palette.name, Preferences::shared().formatOptions());
    require(expected.has_value() && held == *expected);
    return 0;
}
