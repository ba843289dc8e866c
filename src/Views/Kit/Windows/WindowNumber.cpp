#include "Views/Kit/Windows/WindowNumber.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char property[] = "taveloWindowNumber";
}

int WindowNumber::of(const QWidget* widget)
{
    if (!widget)
        return 0;
    // The number rides on the window itself, so it goes when the window goes
    // and a new window at the same address gets a fresh one.
    auto* window = const_cast<QWidget*>(widget->window());
    const QVariant known = window->property(property);
    if (known.isValid())
        return known.toInt();
    static int next = 0;
    const int number = ++next;
    window->setProperty(property, number);
    return number;
}
