#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

// A small segmented control of titled options, one chosen: the extraction
// emphasis of the picture views. Clicks and the arrow keys choose. It stands
// in for the settings' own segmented control until that exists.
class EmphasisSegments : public QWidget {
    Q_OBJECT
public:
    EmphasisSegments(QStringList titles, QWidget* parent = nullptr);

    [[nodiscard]] int selected() const { return m_selected; }
    // Shows `index` as chosen without reporting it.
    void setSelected(int index);
    [[nodiscard]] const QStringList& titles() const { return m_titles; }
    [[nodiscard]] QRect segmentRect(int index) const;

    [[nodiscard]] QSize sizeHint() const override;

signals:
    // The user chose `index` (also when it was already chosen).
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] int segmentWidth(int index) const;

    QStringList m_titles;
    int m_selected = 0;
    bool m_keyboardFocus = false;
};
