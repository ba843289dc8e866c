/*
 * Presents a widget that implements Source to assistive technology as sliders. The factory gives a
 * view with one slider a SingleSlider, and any other count a SliderGroup whose SliderItem children
 * stand for the entries. None of these keeps a copy of a value: each query asks the view for a new
 * list and picks its entry by index, so answers follow the view's present state. In the other
 * direction, valueChanged finds the interface for an index and sends the event.
 */
#include "Views/Kit/Controls/AccessibleSliders.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

namespace AccessibleSliders {
namespace {

// Source is no QObject, so the cast goes across from one base of the control to the other. A null
// object or one that is no Source gives null.
const Source* sourceOf(QObject* object)
{
    return dynamic_cast<const Source*>(object);
}

std::optional<Slider> sliderOf(QWidget* view, int index)
{
    const Source* source = sourceOf(view);
    if (!source)
        return std::nullopt;
    const QList<Slider> sliders = source->accessibleSliders();
    // An interface can be asked about an index the view's list no longer has; callers then fall
    // back to neutral answers.
    if (index < 0 || index >= sliders.size())
        return std::nullopt;
    return sliders[index];
}

// One slider of a control's list, spoken as a slider over 0...1.
class SliderValue : public QAccessibleValueInterface {
public:
    virtual QWidget* owner() const = 0;
    virtual int sliderIndex() const = 0;
    QVariant currentValue() const override
    {
        const auto s = sliderOf(owner(), sliderIndex());
        return s ? s->value : 0.0;
    }
    void setCurrentValue(const QVariant& value) override
    {
        // A request for a slider that is gone, or that has no setter, is dropped. The value goes
        // on as received, since clamping is the setter's part.
        if (auto s = sliderOf(owner(), sliderIndex()); s && s->set)
            s->set(value.toDouble());
    }
    QVariant maximumValue() const override { return 1.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override
    {
        const auto s = sliderOf(owner(), sliderIndex());
        return s ? s->step : 0.01;
    }
};

// The control itself is the slider, so everything but name, value and the value interface comes
// from QAccessibleWidget.
class SingleSlider : public QAccessibleWidget, public SliderValue {
public:
    explicit SingleSlider(QWidget* view) : QAccessibleWidget(view, QAccessible::Slider) {}
    QWidget* owner() const override { return widget(); }
    int sliderIndex() const override { return 0; }
    QString text(QAccessible::Text t) const override
    {
        const auto s = sliderOf(widget(), 0);
        if (t == QAccessible::Name)
            return s ? s->label : QString();
        if (t == QAccessible::Value)
            return s ? s->spoken : QString();
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller gets an untyped pointer and reads it as the value interface. That is a second
        // base at its own address, so the cast must come before the conversion to void. Without
        // this answer valueInterface() would be null and valueChanged would send nothing.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
};

// A child with no QObject or widget of its own; it borrows window and rectangle from the view and
// the group.
class SliderItem : public QAccessibleInterface, public SliderValue {
public:
    SliderItem(QWidget* view, QAccessibleInterface* group, int index)
        : m_view(view), m_group(group), m_index(index) {}
    QWidget* owner() const override { return m_view; }
    int sliderIndex() const override { return m_index; }
    // The guarded pointer turns null when the view is destroyed, which makes the item invalid
    // instead of leaving it dangling.
    bool isValid() const override { return m_view; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return m_group; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        const auto s = sliderOf(m_view, m_index);
        if (!s)
            return {};
        if (t == QAccessible::Name)
            return s->label;
        if (t == QAccessible::Value)
            return s->spoken;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Every slider of a group reports the whole control's rectangle; no share of it is worked out
    // per slider.
    QRect rect() const override { return m_group ? m_group->rect() : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Slider; }
    QAccessible::State state() const override { return {}; }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

private:
    QPointer<QWidget> m_view;
    // Not owned. The group deletes its items in its destructor, so they do not outlast it.
    QAccessibleInterface* m_group;
    int m_index;
};

// A control presented as a vertical stack of sliders in place of its drawing.
class SliderGroup : public QAccessibleWidget {
public:
    explicit SliderGroup(QWidget* view) : QAccessibleWidget(view, QAccessible::Grouping) {}
    ~SliderGroup() override
    {
        // Registration handed the items to Qt's accessibility cache, so they are removed and
        // deleted through their ids.
        for (QAccessible::Id id : m_ids)
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override
    {
        const Source* source = sourceOf(widget());
        return source ? int(source->accessibleSliders().size()) : 0;
    }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Items are made on demand, but in order and without gaps, so a position in m_ids is also
        // the slider's index: asking for child 2 first makes 0, 1 and 2. Later calls return the
        // same objects.
        while (m_ids.size() <= index) {
            auto* item = new SliderItem(widget(), const_cast<SliderGroup*>(this), int(m_ids.size()));
            m_ids.append(QAccessible::registerAccessibleInterface(item));
        }
        return QAccessible::accessibleInterface(m_ids[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Only items already made can match; looking one up creates none.
        for (int i = 0; i < m_ids.size(); ++i)
            if (QAccessible::accessibleInterface(m_ids[i]) == child)
                return i;
        return -1;
    }

private:
    mutable QList<QAccessible::Id> m_ids;
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    auto* view = qobject_cast<QWidget*>(object);
    const Source* source = sourceOf(object);
    // Null tells Qt that this factory does not handle the object, so others can.
    if (!view || !source)
        return nullptr;
    // The count is read when the interface is created; a view that later goes from one slider to
    // several keeps the kind it got.
    if (source->accessibleSliders().size() == 1)
        return new SingleSlider(view);
    return new SliderGroup(view);
}

} // namespace

void install()
{
    // The static's initializer runs once, so every control may call this from its constructor.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void valueChanged(QWidget* view, int index)
{
    // With no assistive technology listening, the return comes before any interface is built.
    if (!QAccessible::isActive() || !view)
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    if (!iface)
        return;
    // A group passes the event to the child for the index; a lone slider is its own target. A
    // group with too few children falls back to itself, has no value interface and ends below.
    QAccessibleInterface* target = iface->childCount() > index && iface->role() == QAccessible::Grouping
                                       ? iface->child(index)
                                       : iface;
    if (!target)
        return;
    auto* value = target->valueInterface();
    if (!value)
        return;
    // The value is read back from the view, so the caller must store the new one before announcing
    // it.
    QAccessibleValueChangeEvent event(target, value->currentValue());
    QAccessible::updateAccessibility(&event);
}

} // namespace AccessibleSliders
