// Any bytes read as a palette file (ASE, GPL, ACO or a colour list), opened in
// a workspace and installed in the colour picker: by Install, or, for a
// Photoshop file, by Save, which installs what it cannot write back. The list
// installed holds every colour as it is and every name as the first file held
// it, except the names the notice tells, each held as told: one list of names
// for the notice and for the file.
#include "WorkspaceRun.h"
#include "WrittenAsTold.h"

#include "Services/PaletteStore.h"
#include "Workspace/AppState.h"
#include "Workspace/NameLosses.h"

#include <QFile>
#include <QUuid>

#include <cstdint>

using namespace SaveRoundTrip;

namespace {

WorkspaceRun& run()
{
    static WorkspaceRun* shared = new WorkspaceRun("fuzz_install");
    return *shared;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const QString sources[] = {QStringLiteral("ase"), QStringLiteral("gpl"), QStringLiteral("aco"),
                                      QStringLiteral("clr")};
    const QString source = sources[data[0] & 3];
    const bool bySave = source == u"aco" && (data[0] & 4);
    const QByteArray bytes = bytesOf(data + 1, size - 1);
    const auto first = read(bytes, source);
    if (!first || first->colors.isEmpty())
        return 0;
    WorkspaceRun& r = run();
    AppState state(QUuid::createUuid(), false);
    const auto [colors, firstHeld, names] = openFirst(r, state, bytes, source, *first);
    const PaletteExport::Losses told =
        PaletteExport::losses(ExportFormat::clr, colors, names, PaletteExport::Repeats::keyed);

    const QString name = bySave ? QStringLiteral("first") : QStringLiteral("Installed");
    const QString list = PaletteStore::fileFor(name);
    QFile::remove(list);
    r.lastNotice.clear();
    r.questions = 0;
    if (bySave)
        state.savePalette();
    else
        require(state.savePaletteAs(name));
    if (!QFile::exists(list)) {
        // Only a question declined keeps Save from installing.
        require(bySave && r.questions > 0);
        return 0;
    }
    require(r.lastNotice.contains(NameLosses::notice(ExportFormat::clr, QStringLiteral("CLR"), told)));
    const auto again = read(fileBytes(list), QStringLiteral("clr"));
    require(again.has_value());
    requireAsTold(ExportFormat::clr, colors, firstHeld, *again, told);
    return 0;
}
