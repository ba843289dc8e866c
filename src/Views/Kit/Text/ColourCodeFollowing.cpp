#include "Views/Kit/Text/ColourCodeFollowing.h"

#include "Settings/Preferences.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

bool s_followingCodes = false;

void collectForCodes(QWidget* root, QList<QPointer<QWidget>>& out)
{
    out.append(root);
    for (QObject* child : root->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            collectForCodes(widget, out);
}

// Hears the change on one widget.
class ChangeHook final : public QObject {
public:
    ChangeHook(QWidget* widget, std::function<void()> react) : QObject(widget), m_react(std::move(react))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == ColourCodeChange::eventType())
            m_react();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_react;
};

} // namespace

QEvent::Type ColourCodeChange::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void ColourCodeFollowing::install()
{
    if (s_followingCodes)
        return;
    s_followingCodes = true;
    QObject::connect(&Preferences::shared(), &Preferences::colourCodesChanged, qApp, &ColourCodeFollowing::follow);
}

void ColourCodeFollowing::onChange(QWidget* widget, std::function<void()> react)
{
    install();
    new ChangeHook(widget, std::move(react));
}

void ColourCodeFollowing::follow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // Children before their parents: a view that gathers its parts'
        // texts finds them made again. A view may rebuild its parts on the
        // way: the parts that go are skipped.
        QList<QPointer<QWidget>> widgets;
        collectForCodes(window, widgets);
        for (auto it = widgets.crbegin(); it != widgets.crend(); ++it) {
            if (!*it)
                continue;
            ColourCodeChange change;
            QCoreApplication::sendEvent(*it, &change);
            // Each view is asked to paint: a window asked alone leaves the
            // views it holds showing what they drew before.
            (*it)->update();
        }
    }
}
