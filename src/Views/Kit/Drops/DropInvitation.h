#pragma once

#include <QWidget>

// What a workspace window shows while a file it can open is dragged over it:
// a veil of the ground colour, what can be dropped, and a dashed seal border.
// Takes no input, so the drop lands on the window beneath.
class DropInvitation : public QWidget {
    Q_OBJECT
public:
    explicit DropInvitation(QWidget* parent = nullptr);

    static QString message();
    static QStringList kinds();

protected:
    void paintEvent(QPaintEvent* event) override;
};
