#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;

// "−", a middle view and "+" on a faint rounded background: the pin count of
// the picture views and the zoom of the picture window. Each step button is a
// 24 × 21 pt symbol, dimmed and disabled when its step cannot be taken.
class StepGroup : public QWidget {
    Q_OBJECT
public:
    StepGroup(QWidget* middle, const QString& fewerHelp, const QString& moreHelp, QWidget* parent = nullptr);

    [[nodiscard]] QAbstractButton* fewer() const { return m_fewer; }
    [[nodiscard]] QAbstractButton* more() const { return m_more; }
    void setEnabledSteps(bool fewer, bool more);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QAbstractButton* m_fewer = nullptr;
    QAbstractButton* m_more = nullptr;
};
