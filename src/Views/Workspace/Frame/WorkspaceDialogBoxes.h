#pragma once

#include "Workspace/WorkspaceDialogs.h"

class QFileDialog;

// The workspace's questions and panels as boxes on screen: QMessageBox for
// alerts, a small dialog with a text field for prompts, QFileDialog for the
// panels. Every user text is shown as plain text. Each function runs its box
// modally and returns the answer as WorkspaceDialogs describes it.
namespace WorkspaceDialogBoxes {

// Puts these into WorkspaceDialogs::shared() (the shell does this once).
void install();

// The first button is the default; with more than one, the last one is what
// Escape presses.
int alert(const WorkspaceDialogs::Alert& alert);
std::optional<QString> askText(const WorkspaceDialogs::TextPrompt& prompt);
std::optional<QString> chooseFolder(const WorkspaceDialogs::FolderPanel& panel);
std::optional<WorkspaceDialogs::SaveChoice> chooseSaveFile(const WorkspaceDialogs::SavePanel& panel);
// The save panel's set-up: Qt's own dialog, its file-type list labelled
// "Format:", the panel's message beneath, and a change of format rewriting
// the name field's extension.
void prepareSaveDialog(QFileDialog& dialog, const WorkspaceDialogs::SavePanel& panel);
// Widens the file dialog's columns to what they show in its font, and the
// dialog with them (within its screen); its file dialogs do this when shown.
void fitColumns(QFileDialog& dialog);
// One name filter per format, in the panel's order.
[[nodiscard]] QStringList saveFilters(const WorkspaceDialogs::SavePanel& panel);
std::optional<QString> choosePicture(const WorkspaceDialogs::OpenPanel& panel);
std::optional<QString> chooseExportFile(const WorkspaceDialogs::ExportPanel& panel);

} // namespace WorkspaceDialogBoxes
