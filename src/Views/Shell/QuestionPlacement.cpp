#include "Views/Shell/QuestionPlacement.h"

#include "Views/Shell/WindowRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

void QuestionPlacement::install(QObject* owner)
{
    qApp->installEventFilter(new QuestionPlacement(owner));
}

bool QuestionPlacement::eventFilter(QObject* watched, QEvent* event)
{
    // Before the question measures itself as it shows: the rule places it
    // again at each size it takes, until the user works in it.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* question = qobject_cast<QDialog*>(watched);
    if (!question || !question->isWindow() || !question->isModal())
        return false;
    const QWidget* opener =
        question->parentWidget() ? question->parentWidget()->window() : WindowRegistry::frontmost(question);
    if (opener && opener != question)
        WindowRegistry::placeOver(question, opener);
    return false;
}
