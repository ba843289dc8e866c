#pragma once

#include <QScrollArea>

// A scroll area without a frame: what stands behind it shows through. Qt
// draws a scroll area's frame at each paint of it, nothing when it has none,
// and a list scrolling within asks for that paint at every frame; this one
// skips it, unless its two bars meet at a corner it must fill.
class BareScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit BareScrollArea(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};
