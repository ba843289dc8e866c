#pragma once

#include <QWidget>

class ContrastBoard;
class WrappedText;

// What the pair still needs, above the two chips: a headline and, on an
// empty board, a second line on how to send colours here.
class Invitation : public QWidget {
    Q_OBJECT
public:
    explicit Invitation(ContrastBoard& board, QWidget* parent = nullptr);

    struct Wording {
        QString headline;
        QString second; // empty: no second line
        friend bool operator==(const Wording&, const Wording&) = default;
    };
    [[nodiscard]] static Wording wording(const ContrastBoard& board);
    [[nodiscard]] Wording shown() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void place();

    ContrastBoard& m_board;
    WrappedText* m_headline;
    WrappedText* m_second;
};
