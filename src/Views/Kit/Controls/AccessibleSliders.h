#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// Controls that a screen reader should meet as plain sliders over 0...1 (a
// gradient slider; a wheel or spectrum field as three: hue, saturation,
// brightness) implement Source; install() registers the accessibility
// factory that presents them so.
namespace AccessibleSliders {

struct Slider {
    QString label;
    double value = 0;
    QString spoken;
    double step = 0.01;
    std::function<void(double)> set; // clamps, reports to the host
};

class Source {
public:
    virtual ~Source() = default;
    [[nodiscard]] virtual QList<Slider> accessibleSliders() const = 0;
};

void install();
// Tells assistive technology that slider `index` of `view` has a new value.
void valueChanged(QWidget* view, int index);

} // namespace AccessibleSliders
