/*
 * Builds a modal box around one plain-text field and passes the typed text on once the user
 * accepts. The constructor lays out the widgets and wires the button box to accept and reject;
 * run() keeps the box on its stack, waits for it and hands the text to PastedColours, so nothing
 * is parsed here. The explanation is read from the workspace's mode once, at construction, and
 * kept for informativeText().
 */
#include "Views/Menus/PasteColoursDialog.h"

#include "Services/Typeface.h"
#include "Workspace/AppState.h"
#include "Workspace/PastedColours.h"
#include "Views/Kit/Lists/ThinScrollBar.h"
#include "Views/Shell/WindowRegistry.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

PasteColoursDialog::PasteColoursDialog(AppState& state, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("pasteColoursDialog"));
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(tr("Type or paste values"));
    auto* layout = new QVBoxLayout(this);
    auto* message = new QLabel(tr("Type or paste values"));
    message->setTextFormat(Qt::PlainText);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    layout->addWidget(message);
    m_informative = PastedColours::informative(state.mode());
    auto* informative = new QLabel(m_informative);
    informative->setTextFormat(Qt::PlainText);
    informative->setWordWrap(true);
    informative->setMaximumWidth(320);
    layout->addWidget(informative);

    m_field = new QPlainTextEdit;
    m_field->setFixedSize(320, 150);
    m_field->setFont(Typeface::mono(12, QFont::Normal));
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_field->setVerticalScrollBar(new ThinScrollBar(m_field));
    // Tab moves on to the buttons instead of typing a tab into the text.
    m_field->setTabChangesFocus(true);
    layout->addWidget(m_field);

    auto* buttons = new QDialogButtonBox;
    m_add = buttons->addButton(tr("Add"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    m_add->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_field->setFocus();
}

QString PasteColoursDialog::informativeText() const
{
    return m_informative;
}

void PasteColoursDialog::run(AppState& state)
{
    // exec() runs an event loop of its own, in which the workspace may be destroyed. The QPointer
    // is then null and the text is dropped, where the plain reference would dangle.
    const QPointer<AppState> target(&state);
    PasteColoursDialog dialog(state, WindowRegistry::askingWindow());
    if (dialog.exec() != QDialog::Accepted || !target)
        return;
    PastedColours::apply(*target, dialog.field()->toPlainText());
}
