/*
 * Presents parts that are painted rather than widgets as buttons in an accessible list. Which
 * parts can be seen is worked out anew at each query, so a child's index is its place among those,
 * not its part number. A button is made when first asked for and then kept under its part number.
 * It holds the host weakly and shares the parts' functions, which it asks each time for its name
 * and place.
 */
#include "Views/Kit/Lists/AccessibleParts.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

class PartButton final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PartButton(QWidget* host, std::shared_ptr<const AccessibleParts::Parts> parts, int index)
        : m_host(host), m_parts(std::move(parts)), m_index(index)
    {
    }

    // The host is tested first, since count() may reach into it. The number of parts can fall
    // after a button is made: with 3 left, the button for part 3 is no longer valid.
    bool isValid() const override { return m_host && m_index < m_parts->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_host ? m_host->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_host ? QAccessible::queryAccessibleInterface(m_host.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        const bool named = t == QAccessible::Name || (m_parts->nameIsDescription && t == QAccessible::Description);
        return named && isValid() ? m_parts->name(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Widened to whole pixels before mapping: a part from 10.4 to 20.2 across covers 10 to 21.
        const QRect local = m_parts->rect(m_index).toAlignedRect();
        return QRect(m_host->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override { return {}; }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast is needed with two base classes: the action interface may start at another
        // address than the object, and a void pointer cannot correct that.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid())
            m_parts->press(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The parts' functions reach into the host: called only while it lives.
    QPointer<QWidget> m_host;
    std::shared_ptr<const AccessibleParts::Parts> m_parts;
    int m_index;
};

} // namespace

AccessibleParts::AccessibleParts(QWidget* widget, Parts parts)
    : QAccessibleWidget(widget, QAccessible::List), m_parts(std::make_shared<const Parts>(std::move(parts)))
{
}

AccessibleParts::~AccessibleParts()
{
    // Registered buttons belong to Qt's accessibility cache, so they are deleted there by id.
    for (const auto& [index, id] : m_children)
        QAccessible::deleteAccessibleInterface(id);
}

std::vector<int> AccessibleParts::shown() const
{
    std::vector<int> parts;
    QWidget* host = widget();
    if (!host || !host->isVisible())
        return parts;
    // What the widget's ancestors and window leave of it on the screen.
    const QRect seen = host->visibleRegion().boundingRect();
    const int count = m_parts->count();
    // With rows 20 high and 50 to 90 in sight, parts 2, 3 and 4 are offered, and child 0 is part
    // 2.
    for (int i = 0; i < count; ++i)
        if (seen.intersects(m_parts->rect(i).toAlignedRect()))
            parts.push_back(i);
    return parts;
}

int AccessibleParts::childCount() const
{
    return int(shown().size());
}

QAccessibleInterface* AccessibleParts::child(int index) const
{
    const std::vector<int> parts = shown();
    if (index < 0 || index >= int(parts.size()))
        return nullptr;
    // A part not asked for before gets an id of 0 here, which means not registered yet; the
    // reference lets the new id be stored in place.
    auto& made = m_children[parts[std::size_t(index)]];
    if (!made)
        made = QAccessible::registerAccessibleInterface(new PartButton(widget(), m_parts, parts[std::size_t(index)]));
    return QAccessible::accessibleInterface(made);
}

int AccessibleParts::indexOfChild(const QAccessibleInterface* child) const
{
    const std::vector<int> parts = shown();
    for (const auto& [part, id] : m_children) {
        if (QAccessible::accessibleInterface(id) != child)
            continue;
        // A button outlives its part's time in sight, so it may be known and still have no index.
        // With parts 2, 3 and 4 shown, part 3 gives 1 and part 7 gives -1.
        const auto at = std::find(parts.begin(), parts.end(), part);
        return at == parts.end() ? -1 : int(at - parts.begin());
    }
    return -1;
}
