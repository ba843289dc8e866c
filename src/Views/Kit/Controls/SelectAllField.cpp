#include "Views/Kit/Controls/SelectAllField.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVariant>

namespace {

class Chooser final : public QObject {
public:
    explicit Chooser(QLineEdit* field) : QObject(field), m_field(field) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_field || event->type() != QEvent::FocusIn)
            return false;
        // Keys typed at once replace the text; a press that gave the focus
        // places the cursor after this, so the choice is made again after it.
        m_field->selectAll();
        QTimer::singleShot(0, m_field, [field = QPointer<QLineEdit>(m_field)] {
            if (field && field->hasFocus() && !field->hasSelectedText())
                field->selectAll();
        });
        return false;
    }

private:
    QLineEdit* m_field;
};

} // namespace

namespace SelectAllField {

void install(QLineEdit* field)
{
    static const char* const installed = "tavelo.selectAllField";
    if (field->property(installed).toBool())
        return;
    field->setProperty(installed, true);
    field->installEventFilter(new Chooser(field));
}

} // namespace SelectAllField
