#pragma once

#include <QMenuBar>

// A window's menu bar. At a show Qt lays the titles out, measuring each,
// just after the resize that came with the show laid them out for the same
// width; that second pass is left out when nothing changed in between.
class WindowMenuBar final : public QMenuBar {
public:
    explicit WindowMenuBar(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void actionEvent(QActionEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The titles are laid out for the bar as it is, by the resize of the show under way.
    bool m_laidOut = false;
};
