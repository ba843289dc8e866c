#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QString>

class QFontMetricsF;

// A word in the footers' small capitals on a faint rounded ground, 20 pt
// high: CLEAR in the Bench and Contrast footers, and their tag of the colours
// in no open palette, which puts a seal dot before its word and a chevron
// after it. Narrower than its word, the pill keeps the word's count: whole
// words go from the end, then letters (cut()); the dot and the chevron stay.
// Drawn at 40 % while disabled. Main thread only.
class FooterPill : public QAbstractButton {
public:
    enum class Kind { plain, tag };
    explicit FooterPill(Kind kind, QWidget* parent = nullptr);

    // The footers' face: mono 9 pt (before the type size), 1.6 pt tracking.
    [[nodiscard]] static QFont footerFont();
    // What a text gives way to in `room`: itself when it fits, else its first
    // words and " …" (never fewer than the first, the count), else cut by
    // letters with "…".
    [[nodiscard]] static QString cut(const QString& text, const QFontMetricsF& metrics, double room);

    // The width beside the word: padding, and the tag's dot and chevron.
    [[nodiscard]] double chrome() const;
    [[nodiscard]] QSize sizeHint() const override;
    // A tag at its narrowest shows "…" between its dot and chevron; CLEAR stays whole.
    [[nodiscard]] QSize minimumSizeHint() const override;
    // Narrowest with the word's count still shown ("2 …"), at most the whole width.
    [[nodiscard]] int countLeast() const;
    // The width the pill takes in `room`: whole where it fits, else just
    // what it shows there, so that no blank is left where words went.
    [[nodiscard]] int widthIn(int room) const;
    // The word as drawn at the present width.
    [[nodiscard]] QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] double padding() const { return m_kind == Kind::tag ? 7 : 8; }
    [[nodiscard]] static double chevron();

    Kind m_kind;
};
