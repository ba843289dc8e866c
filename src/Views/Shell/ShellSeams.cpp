#include "Views/Shell/ShellSeams.h"

#include "Workspace/AppState.h"

namespace {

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
    static ShellSeams instance = defaultSeams();
    return instance;
}

void ShellSeams::resetToDefaults()
{
    shared() = defaultSeams();
}
