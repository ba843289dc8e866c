#pragma once

#include <QWidget>

// An invisible keyboard focus stop over part of a control (the wheel's ring
// and triangle, the spectrum field's plane and strip): it takes Tab focus but
// no clicks, and reports its focus so the control can draw its own ring.
class FocusStop : public QWidget {
    Q_OBJECT
public:
    FocusStop(QWidget* control, const QString& name);

signals:
    void focusChanged(bool focused);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
