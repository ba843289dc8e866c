/*
 * Carries a change of theme through the widget tree as an event sent to one widget after another,
 * each followed by a repaint. The hooks made by onChange() and setInk() are children of the widget
 * they filter, so they go with it; one runs a callback, the other writes the text colours again
 * from the palette in force at that widget.
 */
#include "Views/Kit/Windows/ThemeFollowing.h"

#include "Services/Palette.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QPointer>
#include <QWidget>

namespace {

const char* const inkProperty = "tavelo.themeInk";

void collect(QWidget* root, QList<QPointer<QWidget>>& out)
{
    // A parent goes in before its children, which followWithin() relies on when it walks the list
    // backwards: root, A, A1, B is visited as B, A1, A, root. Child windows are left out, since
    // follow() reaches them as top-level widgets.
    out.append(root);
    for (QObject* child : root->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            collect(widget, out);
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
        if (watched == parent() && ThemeChange::is(event))
            m_react();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_react;
};

// The ink a widget was given, kept on the widget so that a second call replaces the first.
class InkHook final : public QObject {
public:
    InkHook(QWidget* widget, std::function<QColor(const Palette&)> role) : QObject(widget), m_role(std::move(role))
    {
        // InkHook has no meta-object of its own, so setInk() finds it by this name; no other
        // direct child of the widget may bear it.
        setObjectName(QString::fromLatin1(inkProperty));
        widget->installEventFilter(this);
    }

    void setRole(std::function<QColor(const Palette&)> role) { m_role = std::move(role); }

    void take(QWidget* widget) const
    {
        const QColor ink = m_role(ViewEnvironment::palette(widget));
        QPalette colours = widget->palette();
        // Skips a needless setPalette(). Matching colours alone are not enough: Text must also
        // have been set explicitly in the palette.
        if (colours.color(QPalette::WindowText) == ink && colours.color(QPalette::Text) == ink &&
            colours.isBrushSet(QPalette::Active, QPalette::Text))
            return;
        colours.setColor(QPalette::WindowText, ink);
        colours.setColor(QPalette::Text, ink);
        widget->setPalette(colours);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && ThemeChange::is(event))
            take(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<QColor(const Palette&)> m_role;
};

} // namespace

QEvent::Type ThemeChange::eventType()
{
    // Registered once, at the first call, so that sender and hooks compare the same number.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void ThemeFollowing::followWithin(QWidget* root)
{
    // Guarded pointers, because a reaction to the event may delete widgets further along the list.
    QList<QPointer<QWidget>> widgets;
    collect(root, widgets);
    // Children before their parents, so that a view that measures its parts sees them taken.
    for (auto it = widgets.crbegin(); it != widgets.crend(); ++it) {
        if (!*it)
            continue;
        ThemeChange change;
        QCoreApplication::sendEvent(*it, &change);
        (*it)->update();
    }
}

void ThemeFollowing::follow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        followWithin(window);
}

void ThemeFollowing::onChange(QWidget* widget, std::function<void()> react)
{
    // Calls add up: a second one leaves the first callback in place, and both run.
    new ChangeHook(widget, std::move(react));
}

void ThemeFollowing::setInk(QWidget* widget, std::function<QColor(const Palette&)> role)
{
    // Direct children only, or the hook of a widget nested inside could be taken for this one's.
    auto* hook = widget->findChild<InkHook*>(QString::fromLatin1(inkProperty), Qt::FindDirectChildrenOnly);
    if (hook)
        hook->setRole(std::move(role));
    else
        hook = new InkHook(widget, std::move(role));
    hook->take(widget);
}
