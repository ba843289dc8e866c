#include "Views/Library/LibraryKeys.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

void LibraryKeys::Catcher::refuseDrops(QWidget* focus)
{
    auto* field = qobject_cast<QLineEdit*>(focus);
    if (!field)
        return;
    // A widget that refuses drops passes them on to its parent.
    if (field->acceptDrops())
        field->setAcceptDrops(false);
    QMetaObject::invokeMethod(
        field,
        [guarded = QPointer<QLineEdit>(field)] {
            if (guarded && guarded->acceptDrops())
                guarded->setAcceptDrops(false);
        },
        Qt::QueuedConnection);
}
