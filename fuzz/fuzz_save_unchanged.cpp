// Any bytes read as a GIMP palette or an ASE file (the first byte choosing
// which), opened in a workspace and saved by Ctrl+S without a change, through
// the workspace's own save: the file holds the bytes it held, or the save
// asked first (and, declined, wrote nothing) or its notice says what it
// changed. A colour list is written anew by any save, so it is not among them.
#include "SaveRoundTrip.h"
#include "WorkspaceRun.h"

#include "Services/PaletteStore.h"
#include "Workspace/AppState.h"

#include <QFile>
#include <QUuid>

#include <cstdint>

using namespace SaveRoundTrip;

namespace {

WorkspaceRun& run()
{
    static WorkspaceRun* shared = new WorkspaceRun("fuzz_save_unchanged");
    return *shared;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QString extension = data[0] & 1 ? QStringLiteral("ase") : QStringLiteral("gpl");
    const QByteArray bytes = bytesOf(data + 1, size - 1);
    const auto opened = PaletteFile::readBytes(bytes, extension);
    if (!opened || opened->swatches.isEmpty())
        return 0;
    WorkspaceRun& r = run();
    const QString name = QStringLiteral("unchanged.") + extension;
    const QString file = r.path(name);
    {
        QFile out(file);
        require(out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size());
    }
    AppState state(QUuid::createUuid(), false);
    state.loadPalette(PaletteStore::Entry{QStringLiteral("unchanged"), std::nullopt, file, std::nullopt});
    require(!state.customPalette().empty());
    r.lastNotice.clear();
    r.questions = 0;
    state.savePalette();
    const QByteArray after = fileBytes(file);
    if (r.questions > 0) {
        // Declined: nothing was written.
        require(after == bytes);
        return 0;
    }
    require(r.lastNotice.startsWith(QStringLiteral("Saved ") + name));
    // Changed bytes are told after "Saved NAME".
    require(after == bytes || r.lastNotice.size() > QStringLiteral("Saved ").size() + name.size());
    // And a second Ctrl+S writes what the first did.
    state.savePalette();
    require(fileBytes(file) == after);
    return 0;
}
