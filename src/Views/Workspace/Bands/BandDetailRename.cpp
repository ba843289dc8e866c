// The colour block's clicks (copying the colour) and the naming of a swatch
// in the field that stands in for its name.
#include "Views/Workspace/Bands/BandDetail.h"

#include "Platform/Scheduler.h"
#include "Services/Typeface.h"
#include "Views/Kit/Controls/SelectAllField.h"
#include "Views/Kit/Text/NameField.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/Bands/BandEditor.h"
#include "Workspace/AppState.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QStyleHints>
#include <QVBoxLayout>

void BandDetail::clickBlock()
{
    if (m_state)
        m_state->copy(m_color);
}

void BandDetail::clickName()
{
    if (m_pendingCopy)
        *m_pendingCopy = false;
    // Copies after the double-click interval unless a second click comes first.
    auto pending = std::make_shared<bool>(true);
    m_pendingCopy = pending;
    const TvColor colour = m_color;
    const double seconds = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    Scheduler::shared().after(seconds, m_state.data(), [state = m_state, pending, colour] {
        if (*pending && state)
            state->copy(colour);
    });
}

void BandDetail::doubleClickName()
{
    if (m_pendingCopy)
        *m_pendingCopy = false;
    beginRename();
}

void BandDetail::beginRename()
{
    if (!m_state || !m_index || m_state->mode() != HarmonyMode::paletteBuilder)
        return;
    const auto own = m_state->ownName(*m_index);
    makeRenameField();
    m_renameField->setText(own.value_or(QString()));
    m_renameField->setPlaceholderText(own ? QString() : m_name);
    m_editingName = true;
    m_nameLine->hide();
    m_renameField->show();
    m_renameField->setFocus(Qt::OtherFocusReason);
}

void BandDetail::makeRenameField()
{
    if (m_renameField)
        return;
    m_renameField = new NameField(m_column);
    m_renameField->setFrame(false);
    m_renameField->setFont(Typeface::mincho(12, QFont::Normal));
    m_renameField->setAttribute(Qt::WA_MacShowFocusRect, false);
    ViewEnvironment::labelled(m_renameField,
                              tr("The swatch\u2019s name. Empty, the nearest name from the list stands in"));
    QPalette colours = m_renameField->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    m_renameField->setPalette(colours);
    m_renameField->hide();
    m_renameField->installEventFilter(this);
    SelectAllField::install(m_renameField);
    connect(m_renameField, &QLineEdit::returnPressed, this, &BandDetail::commitName);
    // In the name's place, under the hex code.
    m_texts->insertWidget(m_texts->indexOf(m_nameLine) + 1, m_renameField);
}

void BandDetail::commitName()
{
    if (!m_editingName)
        return;
    m_editingName = false;
    const QString draft = m_renameField->text();
    closeRenameField();
    if (m_state && m_index)
        m_state->renameSwatch(*m_index, draft);
}

// A hidden focused field hands the keyboard to the next control (Copy As):
// it goes back to the window instead, where the swatch keys work.
void BandDetail::closeRenameField()
{
    if (!m_renameField)
        return;
    if (m_renameField->hasFocus())
        window()->setFocus(Qt::OtherFocusReason);
    m_renameField->hide();
    m_nameLine->show();
}

void BandDetail::cancelRename()
{
    if (!m_editingName)
        return;
    m_editingName = false;
    closeRenameField();
}

void BandDetail::takeRenameRequest(std::optional<qint64> request)
{
    if (!m_state || !request || !m_index || *request != *m_index)
        return;
    m_state->setRenamingSwatch(std::nullopt);
    beginRename();
}

void BandDetail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_state)
        takeRenameRequest(m_state->renamingSwatch());
}

bool BandDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (m_editor && (watched == m_editor || watched == m_editorFrame)) {
        const bool relayout = (watched == m_editor && event->type() == QEvent::LayoutRequest) ||
                              (watched == m_editorFrame && event->type() == QEvent::Resize);
        if (relayout)
            measureEditor();
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_nameLine) {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            beginRename();
            return true;
        // The line takes its single clicks: they do nothing, and close nothing.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            return true;
        default:
            break;
        }
    }
    if (watched == m_renameField) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancelRename();
            return true;
        }
        // Return ends the naming here: a line edit passes it on, and the
        // window's swatch keys would take it as a new rename.
        if (event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                                  static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter)) {
            commitName();
            return true;
        }
        // A field that goes from sight (its detail closed, the window folded
        // or closed) ends the naming as a loss of the keyboard does.
        if ((event->type() == QEvent::FocusOut || (event->type() == QEvent::Hide && !event->spontaneous())) &&
            m_editingName)
            commitName();
    }
    return QWidget::eventFilter(watched, event);
}
