#pragma once

#include <QWidget>

class TextLine;

// The footer of the padded tiles while nothing is selected: the palette's
// colour count, centred on the selection bar's background.
class EmptyPanel : public QWidget {
    Q_OBJECT
public:
    explicit EmptyPanel(QWidget* parent = nullptr);

    void setCount(qint64 count);
    [[nodiscard]] QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TextLine* m_text = nullptr;
};
