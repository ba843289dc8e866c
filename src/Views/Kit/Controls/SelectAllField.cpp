#include "Views/Kit/Controls/SelectAllField.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

const char* const installedKey = "tavelo.selectAllField";

// Each scroll area around `field`, the innermost first, scrolled as little
// as shows it whole; an outer area sees where the inner one left it.
void reveal(QLineEdit* field)
{
    if (!field->isVisible())
        return;
    for (QWidget* w = field->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(field))
            continue;
        QScrollBar* bar = area->verticalScrollBar();
        const double next =
            SelectAllField::keepingOpenField(area->widget(), bar->value(), area->viewport()->height());
        bar->setValue(std::clamp(int(std::lround(next)), bar->minimum(), bar->maximum()));
    }
}

// Whether a field taking the keyboard for `reason` opens away from the
// pointer: a click lands where the field already shows, and a window coming
// back to the front finds it where the user left it.
bool opensAway(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}

class Chooser final : public QObject {
public:
    explicit Chooser(QLineEdit* field) : QObject(field), m_field(field) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_field)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            choose();
            m_opening = opensAway(static_cast<QFocusEvent*>(event)->reason());
            if (m_opening)
                revealSoon();
            break;
        case QEvent::FocusOut:
        case QEvent::Hide:
            m_opening = false;
            break;
        // The field's place settles over the layouts its opening started
        // (a name's line giving way to it, the row measured again).
        case QEvent::Move:
        case QEvent::Resize:
            if (m_opening && m_field->hasFocus())
                revealSoon();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void choose()
    {
        // Keys typed at once replace the text; a press that gave the focus
        // places the cursor after this, so the choice is made again after it.
        m_field->selectAll();
        QTimer::singleShot(0, m_field, [field = QPointer<QLineEdit>(m_field)] {
            if (field && field->hasFocus() && !field->hasSelectedText())
                field->selectAll();
        });
    }

    // Now, where the field stands, and once more after the layouts already
    // asked for, where it comes to stand.
    void revealSoon()
    {
        // A field not laid out yet has no place to show.
        if (m_field->testAttribute(Qt::WA_Resized))
            reveal(m_field);
        if (m_revealPending)
            return;
        m_revealPending = true;
        QTimer::singleShot(0, this, [this] {
            m_revealPending = false;
            if (m_opening && m_field->hasFocus())
                reveal(m_field);
        });
    }

    QLineEdit* m_field;
    bool m_opening = false;
    bool m_revealPending = false;
};

} // namespace

namespace SelectAllField {

void install(QLineEdit* field)
{
    if (field->property(installedKey).toBool())
        return;
    field->setProperty(installedKey, true);
    field->installEventFilter(new Chooser(field));
}

QLineEdit* openIn(const QWidget* page)
{
    if (!page)
        return nullptr;
    // The window's own focus: a field stays open while another window is in front.
    auto* field = qobject_cast<QLineEdit*>(page->window()->focusWidget());
    if (!field || !field->property(installedKey).toBool() || !field->isVisible() || !page->isAncestorOf(field))
        return nullptr;
    return field;
}

double keepingOpenField(const QWidget* page, double offset, double view)
{
    const QLineEdit* field = openIn(page);
    if (!field)
        return offset;
    const double top = field->mapTo(page, QPoint(0, 0)).y();
    const double height = field->height();
    if (height >= view)
        return top;
    return std::clamp(offset, top + height - view, top);
}

} // namespace SelectAllField
