#pragma once

// Real windows on the offscreen platform, with the workspace models wired to
// the shared registry as the application wires them. Every window left open
// is closed (without questions) and deleted after each test.
#include "Workspace/AppState.h"
#include "Workspace/AppUndo.h"
#include "Workspace/CurrentWorkspace.h"
#include "Settings/Preferences.h"
#include "Services/Palette.h"
#include "Views/Shell/ShellSeams.h"
#include "Views/Shell/ShellWindow.h"
#include "Workspace/WorkspaceServices.h"
#include "Workspace/Workspaces.h"
#include "Services/Toasts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

class ShellViewsFixture : public ::testing::Test {
protected:
    std::vector<QString> questions; // the action of each save question asked
    bool answer = true;             // the answer every save question gets

    void SetUp() override
    {
        WorkspaceServices::resetToDefaults();
        ShellSeams::resetToDefaults();
        auto& s = WorkspaceServices::shared();
        s.existing = [](const QUuid& id) { return Workspaces::shared().existing(id); };
        s.openWorkspaces = [] { return Workspaces::shared().registeredInOrder(); };
        s.confirmDiscardingChanges = [this](AppState&, const QString& action) {
            questions.push_back(action);
            return answer;
        };
        Preferences::shared(); // provides the theme's scheme
        CurrentWorkspace::shared().setId(std::nullopt);
        // A notice an earlier test left showing would lie over every new window.
        Toasts::shared().dismiss();
    }

    void TearDown() override
    {
        for (AppState* state : Workspaces::shared().registeredInOrder())
            state->setPaletteIsDirty(false);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            window->close();
            window->deleteLater();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        for (AppState* state : Workspaces::shared().registeredInOrder())
            Workspaces::shared().close(state->id());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Preferences::shared().setAppearance(Appearance::system);
        Preferences::shared().setOpensWith(QStringLiteral("resume"));
        CurrentWorkspace::shared().setId(std::nullopt);
        ShellSeams::resetToDefaults();
        WorkspaceServices::resetToDefaults();
        AppUndo::shared().reset();
    }

    // A registered workspace shown in a window of its own (not through the scenes).
    static std::pair<AppState*, ShellWindow*> workspaceWindow()
    {
        const QUuid id = QUuid::createUuid();
        AppState& state = Workspaces::shared().stateFor(id);
        auto* window = new ShellWindow;
        Workspaces::shared().registerWindow(window, id);
        window->resize(400, 300);
        window->show();
        return {&state, window};
    }

    // Runs the event loop until `done` holds or a second has passed.
    template <typename F> static bool waitFor(F done) { return QTest::qWaitFor(done, 1000); }
};
