#pragma once

#include <QAccessibleWidget>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// A widget that draws a row of pressable parts (strip tiles, spine rows),
// shown to assistive technologies as a list of buttons: each part is named,
// has its place and does what a click on it does. Only the parts drawn where
// the window shows them are offered: none while the widget is hidden, none
// that lie outside what its window shows.
class AccessibleParts : public QAccessibleWidget {
public:
    struct Parts {
        std::function<int()> count;
        std::function<QString(int)> name;
        std::function<QRectF(int)> rect; // in the widget's coordinates
        std::function<void(int)> press;
        bool nameIsDescription = false; // the name serves as the description too
    };

    AccessibleParts(QWidget* widget, Parts parts);
    ~AccessibleParts() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    // The parts offered now, in order.
    [[nodiscard]] std::vector<int> shown() const;

    std::shared_ptr<const Parts> m_parts;
    mutable std::map<int, QAccessible::Id> m_children;
};
