#pragma once

#include <QColor>
#include <QFont>
#include <QTextEdit>

#include <functional>

class QSyntaxHighlighter;

// The specimen's words made editable in place: plain text in the specimen's
// font and colours on no ground of its own (the specimen's ground shows
// through), a selection drawn as ground-coloured letters on a band of the
// text colour, `headroom` points free above the first line. Every change is
// handed to onChange at once. The edit ends once: Return without Shift
// (Shift-Return breaks the line), Escape, a left click elsewhere in the same
// window (which still reaches what it lands on) or the loss of the focus.
// Lines stand as far apart as the specimen's: the font's height plus
// `lineSpacing` (a rich-text layout, since the plain one ignores spacing).
// Text longer than the box scrolls by whole lines: the box shows only lines
// that fit it whole, and a scroll always stops at a line's top.
class SpecimenEditor : public QTextEdit {
    Q_OBJECT
public:
    struct Look {
        QFont font;
        QColor textColour;
        QColor groundColour;
        double lineSpacing = 0;
        double headroom = 0;
    };

    SpecimenEditor(const QString& text, const Look& look, QWidget* parent = nullptr);
    ~SpecimenEditor() override;

    std::function<void(const QString&)> onChange;
    std::function<void()> onEnd;

    // Brings the editor up to date; the text is replaced only when it differs.
    void update(const QString& text, const Look& look);
    [[nodiscard]] bool hasEnded() const { return m_ended; }
    // Ends the edit (the first call only).
    void end();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const Look& look);
    void fitWholeLines();
    void scrollToLine(int value);

    QSyntaxHighlighter* m_faces = nullptr;
    bool m_ended = false;
    bool m_watching = false;
    int m_headroom = 0;
    double m_lineSpacing = 0;
    int m_lastScroll = 0;
};
