#pragma once

#include "Contrast/ContrastBoard.h"

#include <QWidget>

#include <optional>

class GlyphButton;
class QAbstractButton;
class QLineEdit;
class QMenu;
class TextLine;

// The specimen's type: SIZE (steps of 1 px and a figure that can be typed),
// WEIGHT (300, 400, 500, 700), FACE (the system face or an installed family)
// and whether WCAG counts the type as large text. Everything it sets lives
// on the board.
class TypeControls : public QWidget {
    Q_OBJECT
public:
    explicit TypeControls(ContrastBoard& board, QWidget* parent = nullptr);

    // A typed size as the board takes it: the whole text (spaces and tabs at
    // either end ignored) read as a number (decimal, hexadecimal "0x…",
    // inf, nan; an optional sign), rounded half away from zero and held to
    // 9...96 (nan gives 9). Nothing when the text is not a number as a whole.
    [[nodiscard]] static std::optional<double> typedSize(const QString& text);
    [[nodiscard]] static QString sizeFigure(double size);

    void beginTypingSize();
    void commitSize();
    void cancelSize();
    [[nodiscard]] bool isTypingSize() const;

    [[nodiscard]] GlyphButton* smaller() const { return m_smaller; }
    [[nodiscard]] GlyphButton* larger() const { return m_larger; }
    [[nodiscard]] QWidget* sizeFigureView() const { return m_figure; }
    [[nodiscard]] QLineEdit* sizeField() const { return m_field; }
    [[nodiscard]] GlyphButton* weightButton(int weight) const;
    [[nodiscard]] QAbstractButton* faceButton() const { return m_face; }
    [[nodiscard]] TextLine* largeTextCaption() const { return m_large; }
    // The face menu as it is built when opened.
    [[nodiscard]] QMenu* buildFaceMenu(QWidget* parent);

    static constexpr int weights[4] = {300, 400, 500, 700};

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void fitSizeControl();

    ContrastBoard& m_board;
    GlyphButton* m_smaller;
    GlyphButton* m_larger;
    QWidget* m_sizeControl;
    QWidget* m_figure;
    QLineEdit* m_field;
    QList<GlyphButton*> m_weights;
    QAbstractButton* m_face;
    TextLine* m_large;
};
