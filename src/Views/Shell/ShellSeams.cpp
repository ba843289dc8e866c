/*
 * Holds one shared table of callbacks through which the shell reaches components it does not link
 * to directly. The table starts empty, is filled member by member, and callers then invoke a
 * member straight from shared(). An empty std::function throws when called, so the table must be
 * filled, or reset to the defaults, before any window uses it.
 */
#include "Views/Shell/ShellSeams.h"
#include "Views/Kit/Seams/SeamCheck.h"

#include "Workspace/AppState.h"

namespace {

// Gives every member a callable that does nothing or answers "none", so code under test can call
// any of them.
ShellSeams defaultSeams()
{
    ShellSeams s;
    s.restoreBench = [] {};
    s.benchWasOpenAtLastQuit = [] { return false; };
    s.captureBenchForQuit = [] {};
    s.clearBenchAsking = [] {};
    s.openCardRecords = [] { return std::vector<ShellSeams::CardRecord>(); };
    s.openRecordedCard = [](const QJsonValue&) { return false; };
    s.installCardOpener = [](std::function<void(const QVariant&)>) {};
    s.watchWindows = [] {};
    s.attachWindow = [](QWidget*, AppState&, std::optional<QRectF>) {};
    s.hungSide = [](QWidget*, AppState&) { return std::optional<HangSide>(); };
    s.toggleHang = [](QWidget*, AppState&, std::optional<HangSide>) {};
    s.moveHang = [](QWidget*, AppState&, HangSide) {};
    s.disengageForDrag = [](QWidget*, AppState&, const QPoint&) {};
    s.manualMoveStarted = [](QWidget*) {};
    s.manualMoveEnded = [](QWidget*) {};
    s.openFile = [](AppState&, const QUrl&) {};
    s.paletteExtensions = [] {
        return QSet<QString>{QStringLiteral("ase"),  QStringLiteral("aco"), QStringLiteral("gpl"),
                             QStringLiteral("clr"),  QStringLiteral("css"), QStringLiteral("scss"),
                             QStringLiteral("sass"), QStringLiteral("less")};
    };
    // A palette without a name of its own is listed under the workspace's untitled name.
    s.listName = [](const AppState& state) {
        return state.currentPaletteName().value_or(state.untitledName());
    };
    s.applicationBecameActive = [](AppState&) {};
    s.applicationResignedActive = [](AppState&) {};
    s.applyHotKey = [](AppState&) {};
    return s;
}

} // namespace

ShellSeams& ShellSeams::shared()
{
    // Empty until the application fills it: a member it forgot shows in the
    // check over the real application, not as a control that does nothing.
    static ShellSeams instance;
    return instance;
}

// Replaces the whole table, so a test calls this first and sets its own callbacks afterwards; the
// reverse order loses them.
void ShellSeams::resetToDefaults()
{
    shared() = defaultSeams();
}

// The list is written by hand: a new member of the struct needs a line here and one in
// defaultSeams(), or its absence goes unreported.
QStringList ShellSeams::missing() const
{
    return SeamCheck::empty({
        TAVELO_SEAM(restoreBench),
        TAVELO_SEAM(benchWasOpenAtLastQuit),
        TAVELO_SEAM(captureBenchForQuit),
        TAVELO_SEAM(clearBenchAsking),
        TAVELO_SEAM(openCardRecords),
        TAVELO_SEAM(openRecordedCard),
        TAVELO_SEAM(installCardOpener),
        TAVELO_SEAM(watchWindows),
        TAVELO_SEAM(attachWindow),
        TAVELO_SEAM(hungSide),
        TAVELO_SEAM(toggleHang),
        TAVELO_SEAM(moveHang),
        TAVELO_SEAM(disengageForDrag),
        TAVELO_SEAM(manualMoveStarted),
        TAVELO_SEAM(manualMoveEnded),
        TAVELO_SEAM(openFile),
        TAVELO_SEAM(paletteExtensions),
        TAVELO_SEAM(listName),
        TAVELO_SEAM(applicationBecameActive),
        TAVELO_SEAM(applicationResignedActive),
        TAVELO_SEAM(applyHotKey),
    });
}
