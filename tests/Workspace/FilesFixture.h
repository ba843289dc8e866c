/*
 * Resets the shared palette state of the process before each test and points the dialog callbacks
 * at lambdas that log a request, then return what the test queued. SetUp installs the lambdas and
 * TearDown returns the dialogs to their defaults, because the lambdas capture the fixture and must
 * not outlive it. The static and member helpers write palette files, read them back through
 * PaletteFile and load them into workspaces.
 */
#pragma once

// Workspaces with palette files: a private folder for each test, an empty
// Colors folder and library, fresh save versions, and scripted answers to
// every question and panel (each one asked is recorded).
#include "WorkspaceFixture.h"

#include "Settings/Preferences.h"
#include "Workspace/SaveVersions.h"
#include "Services/ColorList.h"
#include "Services/ColorListRegistry.h"
#include "Services/PaletteCache.h"
#include "Services/PaletteExport.h"
#include "Services/PaletteFile.h"
#include "Services/PaletteStore.h"
#include "Services/SecurityScope.h"
#include "Workspace/WorkspaceDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <deque>

class FilesFixture : public WorkspaceFixture {
protected:
    std::unique_ptr<QTemporaryDir> folder;
    QString colors;

    std::vector<WorkspaceDialogs::Alert> alerts;
    // Taken from the front, one for each alert: with {0, 2} queued, the first alert gets 0, the
    // second 2 and a third -1.
    std::deque<int> alertAnswers; // none left: -1
    std::vector<WorkspaceDialogs::TextPrompt> prompts;
    std::deque<std::optional<QString>> promptAnswers; // none left: cancelled
    std::vector<WorkspaceDialogs::SavePanel> savePanels;
    // Not used up like the queues: each save panel gets this same value until the test changes it,
    // and while it is unset the panel returns nullopt.
    std::optional<WorkspaceDialogs::SaveChoice> saveChoice;
    std::vector<WorkspaceDialogs::FolderPanel> folderPanels;
    std::deque<std::optional<QString>> folderAnswers;
    // The callback only notes the format and the state's address; no file is written through it.
    std::vector<std::pair<ExportFormat, const AppState*>> exports;
    std::optional<qint64> keyWindow;

    void SetUp() override
    {
        // The base goes first, so nothing it sets up can replace the callbacks installed below.
        WorkspaceFixture::SetUp();
        ::unsetenv("APP_SANDBOX_CONTAINER_ID");
        SecurityScope::resetForTesting();
        ColorListRegistry::shared().clear();
        PaletteStore::trashedThisSession().clear();
        colors = PaletteStore::colorsDirectory();
        // Deletes the folder with its contents and makes it again, so lists installed by an
        // earlier test are gone. Whatever colorsDirectory() returns is wiped, so it has to lie in
        // the test's own home.
        QDir(colors).removeRecursively();
        QDir().mkpath(colors);
        // Qt replaces XXXXXX with random characters, which gives each test its own folder; the
        // object deletes the folder when it is destroyed.
        folder = std::make_unique<QTemporaryDir>(QDir::homePath() + QStringLiteral("/palettes-XXXXXX"));
        SaveVersions::shared().clear();
        PaletteCache::shared().clear();
        Preferences::shared().setAvailablePalettes({});
        Preferences::shared().setPaletteLocations({});
        Preferences::shared().openMainWindow = {};

        auto& d = WorkspaceDialogs::shared();
        d.alert = [this](const WorkspaceDialogs::Alert& a) {
            // Recorded before the queue is looked at, so a question without a queued answer still
            // shows up in alerts.
            alerts.push_back(a);
            if (alertAnswers.empty())
                return -1;
            const int answer = alertAnswers.front();
            alertAnswers.pop_front();
            return answer;
        };
        d.askText = [this](const WorkspaceDialogs::TextPrompt& p) -> std::optional<QString> {
            prompts.push_back(p);
            if (promptAnswers.empty())
                return std::nullopt;
            // Copied out before pop_front destroys the element. A queued nullopt cancels just this
            // prompt and leaves the later answers in place.
            auto answer = promptAnswers.front();
            promptAnswers.pop_front();
            return answer;
        };
        d.chooseSaveFile = [this](const WorkspaceDialogs::SavePanel& p) {
            savePanels.push_back(p);
            return saveChoice;
        };
        d.chooseFolder = [this](const WorkspaceDialogs::FolderPanel& p) -> std::optional<QString> {
            folderPanels.push_back(p);
            if (folderAnswers.empty())
                return std::nullopt;
            auto answer = folderAnswers.front();
            folderAnswers.pop_front();
            return answer;
        };
        // Reads the field at each call, so a test can change keyWindow after SetUp.
        WorkspaceServices::shared().keyWindowNumber = [this] { return keyWindow; };
        WorkspaceServices::shared().runExport = [this](ExportFormat f, AppState& s) {
            exports.emplace_back(f, &s);
        };
    }

    void TearDown() override
    {
        WorkspaceDialogs::resetToDefaults();
        Preferences::shared().setAvailablePalettes({});
        Preferences::shared().setPaletteLocations({});
        Preferences::shared().openMainWindow = {};
        ColorListRegistry::shared().clear();
        SaveVersions::shared().clear();
        // Removes the test's files; path() dereferences folder and must not be called after this.
        folder.reset();
        WorkspaceFixture::TearDown();
    }

    // Joins the strings and creates nothing; a name such as gone/new.ase may point into a folder
    // that does not exist.
    QString path(const QString& name) const { return folder->path() + u'/' + name; }

    // Creates missing parent folders and replaces existing content. A failed ASSERT returns from
    // this helper only, so the calling test runs on.
    static void writeBytes(const QString& file, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
        f.write(bytes);
    }

    // A file that cannot be opened gives the same empty array as an empty file, so check existence
    // separately where that matters.
    static QByteArray readBytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A palette file in any format the system writes, or a colour list file.
    QString writePalette(const QString& name, ExportFormat format, const std::vector<TvColor>& colours,
                         const std::vector<std::optional<QString>>& names = {})
    {
        const QString file = path(name);
        const QList<TvColor> c(colours.begin(), colours.end());
        const QList<std::optional<QString>> n(names.begin(), names.end());
        // Colour lists are written by ColorList itself; the other formats are encoded to bytes
        // first. Both take the list name from the file name without its last suffix: Sea.gpl gives
        // Sea.
        if (format == ExportFormat::clr) {
            ColorList list(QFileInfo(name).completeBaseName());
            const auto entries = PaletteExport::entries(c, n);
            for (const auto& e : entries)
                list.setColor(e.color, e.name);
            // write() returns a value that tests true on failure, hence EXPECT_FALSE.
            EXPECT_FALSE(list.write(file));
        } else {
            // The result is dereferenced unchecked, so the format must be one that data() can
            // encode.
            writeBytes(file, *PaletteExport::data(format, c, n, QFileInfo(name).completeBaseName(), {}));
        }
        return file;
    }

    // A colour list installed in the Colors folder and attached.
    void installList(const QString& name, const std::vector<TvColor>& colours)
    {
        ASSERT_FALSE(PaletteStore::save(QList<TvColor>(colours.begin(), colours.end()), {}, name));
    }

    static PaletteStore::Entry fileEntry(const QString& file, std::optional<QUuid> location = std::nullopt)
    {
        return {QFileInfo(file).completeBaseName(), location, file, std::nullopt};
    }

    // Carries neither location nor path, so the name alone identifies the list; fileEntry always
    // gives the path as well.
    static PaletteStore::Entry listEntry(const QString& name)
    {
        return {name, std::nullopt, std::nullopt, std::nullopt};
    }

    // An unreadable file yields an empty vector, so a test should compare the colours or their
    // count.
    static std::vector<TvColor> colorsOf(const QString& file)
    {
        std::vector<TvColor> out;
        for (const auto& s : PaletteFile::readNamed(file).value_or(PaletteFile::Swatches()))
            out.push_back(s.color);
        return out;
    }

    // Keeps file order, so index i matches colorsOf(file)[i]; a swatch without a name stays
    // nullopt.
    static std::vector<std::optional<QString>> namesOf(const QString& file)
    {
        std::vector<std::optional<QString>> out;
        for (const auto& s : PaletteFile::readNamed(file).value_or(PaletteFile::Swatches()))
            out.push_back(s.name);
        return out;
    }

    // A workspace with a palette loaded from a file (clean).
    AppState& loaded(const QString& file)
    {
        // Each call makes a new workspace, so loading one file twice gives two separate states.
        AppState& state = make();
        state.loadPalette(fileEntry(file));
        return state;
    }
};
