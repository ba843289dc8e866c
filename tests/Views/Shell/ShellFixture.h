/*
 * Backs registry tests by pointing the process-wide services at objects each test owns. SetUp
 * builds the defaults and registry and wires the services to them, and TearDown undoes the wiring
 * because those singletons outlive the fixture. Work given to the schedule service is queued, so a
 * test changes state, calls advance() and then reads the stored JSON. The JSON helpers use the
 * same defaults object as the registry, so records can be seeded before a load or inspected after
 * a save.
 */
#pragma once

// A headless world for the shell's registry and records: the registry is a
// fresh one on the test's own user defaults, the workspace models find it
// through their services, delayed saves wait for advance(), and log lines of
// the shell's categories are collected.
#include "Workspace/AppState.h"
#include "Workspace/AppStateStored.h"
#include "Workspace/AppUndo.h"
#include "Platform/UserDefaults.h"
#include "Settings/Preferences.h"
#include "Views/Shell/ShellSeams.h"
#include "Workspace/WorkspaceServices.h"
#include "Workspace/Workspaces.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class ShellFixture : public ::testing::Test {
protected:
    // Cancelling only sets a flag. The entry stays in the list, and advance() skips it.
    struct Pending final : WorkspaceSeam::ScheduledWork {
        std::function<void()> body;
        bool cancelled = false;
        bool ran = false;
        void cancel() override { cancelled = true; }
    };

    QTemporaryDir folder;
    // Declared before the registry, which is built on a reference to it, so destruction in reverse
    // order removes the registry first.
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<Workspaces> registry;
    std::vector<std::shared_ptr<Pending>> scheduled;
    int benchReconciles = 0;
    std::vector<QUuid> closedPictures;

    TestSupport::LogCategoryOn infoLines{"app.tavelo.Tavelo.*"};
    // Static because a Qt message handler is a plain function pointer, so its lambda can capture
    // no fixture.
    static inline QStringList s_log;
    static inline QtMessageHandler s_previousHandler = nullptr;

    void SetUp() override
    {
        WorkspaceServices::resetToDefaults();
        ShellSeams::resetToDefaults();
        AppUndo::shared().reset();
        AppState::resetRestoredThisProcessForTests();
        defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("defaults.ini")));
        registry = std::make_unique<Workspaces>(*defaults);

        auto& s = WorkspaceServices::shared();
        s.defaults = [this]() -> UserDefaults& { return *defaults; };
        s.existing = [this](const QUuid& id) { return registry->existing(id); };
        s.openWorkspaces = [this] { return registry->registeredInOrder(); };
        s.launchPrimaryWindowOpen = [this] { return registry->loadLaunchState().primaryWindowOpen; };
        s.adoptFirstExtra = [this] { return registry->adoptFirstExtra(); };
        s.reconcileBench = [this] { ++benchReconciles; };
        s.opensWith = [] { return Preferences::shared().opensWith(); };
        // Runs the body at once, inside the caller, so nothing has to be pumped.
        s.afterNestedLoops = [](std::function<void()> body) { body(); };
        // The delay is ignored. The list and the caller share one Pending, so a cancel through the
        // returned handle is seen by advance().
        s.schedule = [this](double, std::function<void()> body) {
            auto p = std::make_shared<Pending>();
            p->body = std::move(body);
            scheduled.push_back(p);
            return std::shared_ptr<WorkspaceSeam::ScheduledWork>(p);
        };
        Preferences::shared().closePictureWindow = [this](const QUuid& id) { closedPictures.push_back(id); };
        Preferences::shared().setOpensWith(QStringLiteral("resume"));

        s_log.clear();
        s_previousHandler =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
                // The category can be null, hence the first check. While this handler is
                // installed, messages of other categories are dropped, not passed to the previous
                // one.
                if (context.category && QByteArrayView(context.category).startsWith("app.tavelo.Tavelo."))
                    s_log.append(QString::fromLatin1(context.category) + QStringLiteral(": ") + text);
            });
    }

    void TearDown() override
    {
        qInstallMessageHandler(s_previousHandler);
        // Destroyed while the services and the defaults are still in place, in case its teardown
        // reaches for them.
        registry.reset();
        // The callback captures this fixture, and Preferences lives on after it.
        Preferences::shared().closePictureWindow = nullptr;
        Preferences::shared().openMainWindow = nullptr;
        Preferences::shared().setOpensWith(QStringLiteral("resume"));
        WorkspaceServices::resetToDefaults();
        ShellSeams::resetToDefaults();
        AppUndo::shared().reset();
        AppState::resetRestoredThisProcessForTests();
    }

    // Runs every delayed save still waiting.
    void advance()
    {
        for (auto& p : scheduled) {
            if (!p->cancelled && !p->ran) {
                // Marked before the body runs, so no later pass repeats it.
                p->ran = true;
                p->body();
            }
        }
    }

    // Counts lines, not occurrences. The category prefix is part of each line and can match too.
    int logCount(const QString& fragment) const
    {
        int n = 0;
        for (const QString& line : std::as_const(s_log))
            n += line.contains(fragment) ? 1 : 0;
        return n;
    }

    // A workspace record with a hand-built palette of the given colours.
    static QJsonObject record(const std::vector<TvColor>& palette, std::optional<QString> name = std::nullopt)
    {
        AppState::Stored stored;
        stored.customPalette = palette;
        // Keeps one name slot per colour: three colours give three default names.
        stored.customPaletteNames.resize(palette.size());
        stored.currentPaletteName = std::move(name);
        return *stored.toJson();
    }

    void writeString(const QString& key, const QJsonArray& array)
    {
        defaults->setString(key, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    }

    QJsonArray readArray(const QString& key) const
    {
        // A missing key, broken JSON and a value that is not an array all read as an empty array.
        return QJsonDocument::fromJson(defaults->string(key).value_or(QString()).toUtf8()).array();
    }
};

inline constexpr TvColor shellRed{1, 0, 0, 1};
inline constexpr TvColor shellGreen{0, 1, 0, 1};
inline constexpr TvColor shellBlue{0, 0, 1, 1};
