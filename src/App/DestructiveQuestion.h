#pragma once

#include "Views/Shell/WindowRegistry.h"

#include <QMessageBox>
#include <QPushButton>

// Asks a question whose yes destroys something (the Bench's and the
// Contrast board's clear questions): a warning over the window that asks with
// the destructive button and a cancel. True when the user confirmed.
template <typename Question> bool askDestructive(const Question& question)
{
    QMessageBox box(WindowRegistry::askingWindow());
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText(question.message);
    box.setInformativeText(question.informative);
    QPushButton* confirm = box.addButton(question.confirm, QMessageBox::DestructiveRole);
    box.addButton(question.cancel, QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == confirm;
}
