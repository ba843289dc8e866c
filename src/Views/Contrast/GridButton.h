#pragma once

#include <QAbstractButton>

// The grids' small controls: a symbol and a word in mono capitals on a
// rounded ground of ink at 7 %, 20 pt high; the whole label takes clicks.
class GridButton : public QAbstractButton {
    Q_OBJECT
public:
    GridButton(const QString& symbol, QWidget* parent = nullptr);

    void setWord(const QString& word);
    [[nodiscard]] const QString& word() const { return m_word; }
    [[nodiscard]] QSize sizeHint() const override;

    [[nodiscard]] static QFont font();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_word;
};
