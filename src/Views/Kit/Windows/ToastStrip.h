#pragma once

#include "Services/Palette.h"
#include "Services/Toasts.h"
#include "Services/Typeset.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QVariantAnimation;

// The strip that shows the current notice in its window: a dark card with a
// seal-coloured bar along its leading edge, the message (at most two lines)
// and at most one action, 12 pt in from the sides and 8 pt up from the
// strip's bottom edge. It shows a notice meant for its window, or one meant
// for the key window while its window is key. The pointer resting on it holds
// the notice; a click anywhere on it (but the action) dismisses it, except
// that the first click on a message cut to two lines shows it whole, the card
// reaching up as far as the strip may.
//
// The strip is an overlay: give it the widget it sits in as parent, then let
// it follow either a widget it stands on (placeAbove) or its parent's bottom
// edge (placeAtBottom). It hides itself, and lets the pointer through, while
// it has nothing to show. It always draws in the dark theme and its own
// ground; only its shadow follows the window's theme (setWindowPalette).
class ToastStrip : public QWidget {
    Q_OBJECT
public:
    // The card's fill: sRGB (47, 39, 34), opaque.
    static QColor ground();

    explicit ToastStrip(QWidget* parent, Toasts& toasts = Toasts::shared());

    // Keeps the strip's bottom edge on the top edge of `anchor` (a child of the
    // strip's parent), as wide as it: the strip reaches up over what is above.
    void placeAbove(QWidget* anchor);
    // Keeps the strip along the bottom edge of its parent, as wide as it.
    void placeAtBottom();
    // The theme of the hosting window (its shadow colour); dark by default.
    void setWindowPalette(const Palette& palette);

    // Whether this strip draws `toast`: one for the key window while this
    // strip's window is key, else one whose window number is this window's.
    [[nodiscard]] bool shows(const Toasts::Toast& toast) const;

    // What it draws now, for the window and for tests.
    [[nodiscard]] std::optional<qint64> shownId() const;
    [[nodiscard]] QString shownMessage() const;
    // The lines of the message as drawn (two, elided when longer, until a
    // click shows it whole).
    [[nodiscard]] QStringList shownLines() const;
    // Whether the message is drawn whole: it fits two lines, or a click
    // showed the rest and it fits the room the strip has.
    [[nodiscard]] bool shownWhole() const;
    // The action's button, or nullptr while the notice has no action.
    [[nodiscard]] QAbstractButton* actionButton() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Card {
        Toasts::Toast toast;
        double progress = 1; // 0 hidden (4 pt low, clear) ... 1 in place
        bool whole = false;  // shows the lines past the second: clicked, or it lists several notices
    };
    enum class Placement { none, above, bottom };

    void refresh();
    void place();
    void updateButton();
    [[nodiscard]] static double textWidth(const Card& card, double stripWidth);
    [[nodiscard]] static bool cut(const Card& card, double stripWidth);
    [[nodiscard]] int mostLines(const Card& card) const;
    [[nodiscard]] QList<Typeset> lines(const Card& card, double stripWidth) const;
    [[nodiscard]] double cardHeight(const Card& card, double width) const;
    [[nodiscard]] QRectF cardRect(const Card& card) const;
    void paintCard(QPainter& painter, const Card& card);
    [[nodiscard]] const QImage& shadowFor(const QSizeF& size, qreal dpr);

    Toasts& m_toasts;
    Palette m_windowPalette;
    std::optional<Card> m_shown;
    std::optional<Card> m_leaving;
    QVariantAnimation* m_enter = nullptr;
    QVariantAnimation* m_leave = nullptr;
    QAbstractButton* m_button = nullptr;
    Placement m_placement = Placement::none;
    double m_room = 0; // the height the strip may reach up to
    QPointer<QWidget> m_anchor;
    bool m_pressed = false;
    QImage m_shadow;
    QSizeF m_shadowSize;
    qreal m_shadowDpr = 0;
    QColor m_shadowColour;
};
