#pragma once

#include "Model/ExportFormat.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

// The modal questions and file panels of the workspace, as answers only: the
// workspace builds every text and acts on the answer, the views show the
// boxes (WorkspaceDialogBoxes installs QMessageBox and QFileDialog ones). The
// defaults answer as a user who closes every box would, so headless runs and
// tests never block. Main thread only; each member blocks until answered.
struct WorkspaceDialogs {
    // A message box; buttons are given in order, the first is the default
    // unless `defaultButton` names another; the last is Escape's.
    struct Alert {
        QString message;     // the bold first line
        QString informative; // the text below it
        QStringList buttons;
        int defaultButton = 0;
    };
    // A message box with a one-line text field under its texts.
    struct TextPrompt {
        QString message;
        QString informative;
        QString text; // what the field holds at first
        QStringList buttons;
    };
    // A panel that chooses one folder; `prompt` is its confirming button.
    struct FolderPanel {
        QString message;
        QString prompt;
        std::optional<QString> start;
    };
    // A save panel offering palette formats in a pop-up.
    struct SavePanel {
        QString folder; // where it opens; empty for the panel's own choice
        QString name;   // proposed file name, with the preset format's extension
        std::vector<ExportFormat> formats;
        ExportFormat format = ExportFormat::ase; // preset
        QString message;                         // shown in the panel
    };
    struct SaveChoice {
        QString path; // absolute, exactly as the panel confirmed it
        ExportFormat format = ExportFormat::ase;
        friend bool operator==(const SaveChoice&, const SaveChoice&) = default;
    };
    // A save panel for one export: the proposed file name (with the
    // format's extension), the message shown as its title.
    struct ExportPanel {
        QString name;
        QString message;
        QString extension; // without a dot
    };
    // A panel that chooses one picture file.
    struct OpenPanel {
        QString message;
        QString prompt;
    };

    // The index of the button that ended the box; -1 when none did.
    std::function<int(const Alert&)> alert;
    // The field's text, untouched, when the first button ended the box; else none.
    std::function<std::optional<QString>(const TextPrompt&)> askText;
    // The chosen folder's absolute path, or none.
    std::function<std::optional<QString>(const FolderPanel&)> chooseFolder;
    std::function<std::optional<SaveChoice>(const SavePanel&)> chooseSaveFile;
    // The chosen file's absolute path, or none.
    std::function<std::optional<QString>(const OpenPanel&)> choosePicture;
    // The chosen file's absolute path, or none.
    std::function<std::optional<QString>(const ExportPanel&)> chooseExportFile;

    // While one lives, the boxes open over the window of the workspace that
    // asks, not over whichever window happens to be active (without a window
    // manager that is the one opened last). Scopes nest.
    class Asking {
    public:
        explicit Asking(const QUuid& workspace);
        ~Asking();
        Asking(const Asking&) = delete;
        Asking& operator=(const Asking&) = delete;

    private:
        std::optional<QUuid> m_outer;
    };
    // The workspace asking now, if any.
    [[nodiscard]] static std::optional<QUuid> asker();

    static WorkspaceDialogs& shared();
    // Every member back to the headless answers.
    static void resetToDefaults();
};
