/*
 * Lays out one row of controls for size, weight and face with a large-text caption, and keeps it
 * in step with the board. Clicks and typed sizes go to the board, and its change signals run
 * refresh(), which reads the values back, so the widgets here keep no size, weight or family as
 * their own state. The size figure and the size field share one slot: beginTypingSize() puts the
 * field in it, and commitSize() or cancelSize() brings the figure back. Typed text reaches the
 * board only through typedSize().
 */
#include "Views/Contrast/TypeControls.h"

#include "Platform/DesktopHints.h"
#include "Services/Typeface.h"
#include "Views/Kit/Controls/FieldInk.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Controls/SelectAllField.h"
#include "Views/Kit/Windows/StayUnderPointer.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

namespace {

using ViewEnvironment::faded;

// The ink is passed as a function of the palette, so no fixed colour is stored here.
TextLine* caption(const QString& text, QWidget* parent)
{
    auto* line = new TextLine(text, Typeface::mono(8.5, QFont::Normal),
                              [](const Palette& p) { return p.inkTertiary; }, parent);
    line->setTracking(1.6);
    line->setContentsMargins(2, 0, 0, 0);
    return line;
}

// A rounded ground of ink at 7 % behind a row of controls.
class Tinted final : public QWidget {
public:
    explicit Tinted(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(ViewEnvironment::palette(this).ink, 0.07));
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
    }
};

// Adding the control to the column's layout makes the box its parent, whatever parent it was made
// with. The left alignment keeps it at its own width when the title is wider.
QWidget* group(const QString& title, QWidget* control, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    column->addWidget(caption(title, box));
    column->addWidget(control, 0, Qt::AlignLeft);
    return box;
}

// The figure, the field and figureWidth() share this font; a different font in one of them would
// make the measured width wrong.
QFont figureFont()
{
    return Typeface::mono(11.5, QFont::Medium);
}

// The figure's width: 50 at the regular type, wider by as much as the widest
// figure grows with the type, so its ring keeps its distance from the text.
int figureWidth()
{
    const QFont now = figureFont();
    const QFont regular = TypeSizeFollowing::rescaled(now, Typeface::scale(), 1.0);
    // The largest size stands for the widest figure. If it measures 36 at the regular type and
    // 39.2 now, the growth of 3.2 is rounded up to 4 and the width is 54. With type smaller than
    // regular the growth is negative, and the width stays at 50.
    const QString widest = TypeControls::sizeFigure(ContrastBoard::maximumSize);
    const double grown =
        QFontMetricsF(now).horizontalAdvance(widest) - QFontMetricsF(regular).horizontalAdvance(widest);
    return 50 + std::max(0, int(std::ceil(grown)));
}

// The size as a figure that opens the field on a click, or Space or Return.
class SizeFigure final : public QWidget {
public:
    // The size is read from the board at each paint, so a repaint is all a change needs. The board
    // is held by reference and must outlive the widget.
    SizeFigure(ContrastBoard& board, std::function<void()> begin, QWidget* parent)
        : QWidget(parent), m_board(board), m_begin(std::move(begin))
    {
        setFixedSize(figureWidth(), 26);
        // A plain widget takes no focus by default; without this the keys below would not reach
        // it.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::IBeamCursor);
        setToolTip(TypeControls::tr("Click, or Space with the keyboard, to type a size"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const Palette& p = ViewEnvironment::palette(this);
        painter.setFont(figureFont());
        painter.setPen(p.ink);
        painter.drawText(rect(), Qt::AlignCenter, TypeControls::sizeFigure(m_board.size()));
        if (hasFocus()) {
            // The frame's own edge stands in for 1 pt outside it: the stepper's ground is the limit.
            const double w = DesktopHints::shared().increaseContrast() ? 2 : 1;
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(p.seal, w));
            // A stroke is centred on its path, so the path is moved in by half the pen's width:
            // with a pen of 2 it runs 1 inside the edge and none of the ring is cut off.
            painter.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), 5, 5);
        }
    }
    // The callback hides this widget in the middle of its own event. It is hidden, not deleted, so
    // the handlers may go on using it afterwards.
    void mousePressEvent(QMouseEvent*) override { m_begin(); }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_begin();
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }

private:
    ContrastBoard& m_board;
    std::function<void()> m_begin;
};

// The field: Return commits, Escape and the loss of focus cancel.
class SizeField final : public QLineEdit {
public:
    // The field neither writes to the board nor hides itself; both are left to the callbacks.
    SizeField(std::function<void()> commit, std::function<void()> cancel, QWidget* parent)
        : QLineEdit(parent), m_commit(std::move(commit)), m_cancel(std::move(cancel))
    {
        setFrame(false);
        setAlignment(Qt::AlignCenter);
        setFixedSize(figureWidth(), 26);
        setFont(figureFont());
        setAttribute(Qt::WA_TranslucentBackground);
        // The control's own tinted ground shows through: the field paints none.
        QPalette colours = palette();
        colours.setColor(QPalette::Base, Qt::transparent);
        setPalette(colours);
        setAutoFillBackground(false);
        FieldInk::follow(this, [](const Palette& p) { return p.ink; }, [](const Palette& p) { return p.inkTertiary; });
        SelectAllField::install(this);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return and Escape are not passed to QLineEdit. The event stays accepted, as Qt delivers
        // it, so no parent acts on the key either.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_commit();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            m_cancel();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        // A popup, such as the field's own context menu, leaves the entry open; going to another
        // window cancels it.
        if (isVisible() && event->reason() != Qt::PopupFocusReason)
            m_cancel();
    }

private:
    std::function<void()> m_commit;
    std::function<void()> m_cancel;
};

// The face menu's button: the face's name and "⌄" on a tinted ground.
class FaceButton final : public QAbstractButton {
public:
    FaceButton(ContrastBoard& board, QWidget* parent) : QAbstractButton(parent), m_board(board)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        ViewEnvironment::labelled(this,
                                  TypeControls::tr("The face the specimen is set in; it changes what you see, "
                                                   "not the figures"));
    }

    [[nodiscard]] QString label() const
    {
        return m_board.family().value_or(TypeControls::tr("System")) + QStringLiteral("  \u2304");
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // The text counts for at most 150, and 16 is the 8 on either side that paintEvent() leaves
        // free. A label 63.2 wide gives 64 + 16 = 80; one 210 wide gives 166 and is elided to fit
        // the 150 left.
        const double text = std::min(150.0, QFontMetricsF(Typeface::sans(11, QFont::Normal)).horizontalAdvance(label()));
        return {int(std::ceil(text)) + 16, 26};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette& p = ViewEnvironment::palette(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(p.ink, 0.07));
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
        const QFont font = Typeface::sans(11, QFont::Normal);
        painter.setFont(font);
        painter.setPen(p.ink);
        const QRectF area = QRectF(rect()).adjusted(8, 0, -8, 0);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font).elidedText(label(), Qt::ElideRight, area.width()));
    }

private:
    ContrastBoard& m_board;
};

GlyphButton* stepButton(const QString& symbol, const QString& help, QWidget* parent)
{
    auto* button = new GlyphButton(QSizeF(26, 26), parent);
    button->setGlyphText(symbol, Typeface::mono(12, QFont::Normal));
    // The fainter ink shows at the ends of the size range, where refresh() disables the step.
    button->setInk([](const Palette& p, const GlyphButton::Look& look) {
        return faded(p.ink, look.enabled ? 0.8 : 0.25);
    });
    ViewEnvironment::labelled(button, help);
    return button;
}

} // namespace

// The member pointers have no initial values, so fitSizeControl() may run only once the size
// widgets exist, and refresh() only at the end, when everything it touches is built.
TypeControls::TypeControls(ContrastBoard& board, QWidget* parent) : QWidget(parent), m_board(board)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 16);
    row->setSpacing(18);

    // SIZE
    auto* sizeControl = new Tinted(this);
    m_sizeControl = sizeControl;
    auto* sizeRow = new QHBoxLayout(sizeControl);
    sizeRow->setContentsMargins(0, 0, 0, 0);
    sizeRow->setSpacing(0);
    m_smaller = stepButton(QStringLiteral("\u2212"), tr("Smaller"), sizeControl);
    m_larger = stepButton(QStringLiteral("+"), tr("Larger"), sizeControl);
    // No rounding and no clamping here: the board holds the size to 9...96.
    // The text grows or shrinks above the steps: the step clicked stays
    // under the pointer for the next click.
    connect(m_smaller, &QAbstractButton::clicked, this, [this] {
        // The hold comes before the change of size, while the button is still where it was
        // clicked.
        StayUnderPointer::hold(m_smaller);
        m_board.setSize(m_board.size() - 1);
    });
    connect(m_larger, &QAbstractButton::clicked, this, [this] {
        StayUnderPointer::hold(m_larger);
        m_board.setSize(m_board.size() + 1);
    });
    m_figure = new SizeFigure(board, [this] { beginTypingSize(); }, sizeControl);
    m_field = new SizeField([this] { commitSize(); }, [this] { cancelSize(); }, sizeControl);
    // Hidden explicitly, so that showing the parent does not bring the field up beside the figure.
    m_field->hide();
    sizeRow->addWidget(m_smaller);
    sizeRow->addWidget(m_figure);
    sizeRow->addWidget(m_field);
    sizeRow->addWidget(m_larger);
    fitSizeControl();
    row->addWidget(group(tr("SIZE"), sizeControl, this), 0, Qt::AlignBottom);

    // WEIGHT
    auto* weightControl = new Tinted(this);
    auto* weightRow = new QHBoxLayout(weightControl);
    weightRow->setContentsMargins(2, 2, 2, 2);
    weightRow->setSpacing(2);
    for (int weight : weights) {
        auto* button = new GlyphButton(QSizeF(38, 22), weightControl);
        // The property ties a button to its weight; refresh() and weightButton() look it up there.
        button->setProperty("weight", weight);
        button->setInk([](const Palette& p, const GlyphButton::Look& look) { return look.on ? p.ink : p.inkTertiary; });
        button->setFill([](const Palette& p, const GlyphButton::Look& look) { return faded(p.ink, look.on ? 0.12 : 0); },
                        5);
        button->setGlyphText(QString::number(weight), Typeface::mono(11, QFont::Normal));
        ViewEnvironment::labelled(button, tr("Weight %1").arg(weight));
        connect(button, &QAbstractButton::clicked, this, [this, weight] { m_board.setWeight(weight); });
        weightRow->addWidget(button);
        m_weights.append(button);
    }
    row->addWidget(group(tr("WEIGHT"), weightControl, this), 0, Qt::AlignBottom);

    // FACE
    m_face = new FaceButton(board, this);
    connect(m_face, &QAbstractButton::clicked, this, [this] {
        // The menu is built afresh at each opening, so its ticks and families are current. popup()
        // returns at once, so the menu has to live on the heap and delete itself when closed.
        QMenu* menu = buildFaceMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_face->mapToGlobal(QPoint(0, m_face->height())));
    });
    row->addWidget(group(tr("FACE"), m_face, this), 0, Qt::AlignBottom);
    row->addStretch(1);

    // LARGE TEXT / TO WCAG
    auto* verdict = new QWidget(this);
    auto* lines = new QVBoxLayout(verdict);
    lines->setContentsMargins(0, 0, 0, 4);
    lines->setSpacing(4);
    // Left empty here; the refresh() that ends the constructor gives it its first text.
    m_large = caption(QString(), verdict);
    m_large->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* wcag = caption(tr("TO WCAG"), verdict);
    wcag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lines->addWidget(m_large, 0, Qt::AlignRight);
    lines->addWidget(wcag, 0, Qt::AlignRight);
    verdict->setToolTip(tr("WCAG, the Web Content Accessibility Guidelines, counts text as large from 24 px, or from "
                           "about 19 px at weight 700. Large text needs less contrast than normal text."));
    row->addWidget(verdict, 0, Qt::AlignBottom);

    connect(&board, &ContrastBoard::sizeChanged, this, &TypeControls::refresh);
    connect(&board, &ContrastBoard::weightChanged, this, &TypeControls::refresh);
    connect(&board, &ContrastBoard::familyChanged, this, &TypeControls::refresh);
    refresh();
}

// Gives null for a weight that has no button, such as 600.
GlyphButton* TypeControls::weightButton(int weight) const
{
    for (GlyphButton* b : m_weights) {
        if (b->property("weight").toInt() == weight)
            return b;
    }
    return nullptr;
}

void TypeControls::fitSizeControl()
{
    // The steps keep their 26; the figure and its field take the rest.
    const int width = figureWidth();
    // Both get the same width, so swapping them does not move the "+" step. A width of 54 makes
    // the whole control 2 × 26 + 54 = 106.
    m_figure->setFixedSize(width, 26);
    m_field->setFixedSize(width, 26);
    m_sizeControl->setFixedSize(2 * 26 + width, 26);
}

bool TypeControls::event(QEvent* event)
{
    // The widths are fixed numbers measured from the font, so they must be measured again when the
    // type size changes. The event still goes on to QWidget.
    if (TypeSizeChange::is(event, TypeSizeChange::Step::measures))
        fitSizeControl();
    return QWidget::event(event);
}

// Only reads from the board, so running it from the board's own signals cannot start a loop.
void TypeControls::refresh()
{
    m_smaller->setEnabled(m_board.size() > ContrastBoard::minimumSize);
    m_larger->setEnabled(m_board.size() < ContrastBoard::maximumSize);
    m_figure->update();
    for (GlyphButton* b : std::as_const(m_weights)) {
        const bool on = b->property("weight").toInt() == m_board.weight();
        b->setOn(on);
        b->setGlyphText(b->glyphText(), Typeface::mono(11, on ? QFont::Medium : QFont::Normal));
    }
    m_large->setText(m_board.isLargeText() ? tr("LARGE TEXT") : tr("NORMAL TEXT"));
    // The button's size hint depends on the family's name, so the layout has to ask for it again.
    // The repaint is asked for separately, since a new name may be just as wide.
    m_face->updateGeometry();
    m_face->update();
}

QString TypeControls::sizeFigure(double size)
{
    // Cut, not rounded: 15.9 reads "15 px". beginTypingSize() cuts the same way, so the field
    // opens with the number the figure showed.
    return tr("%1 px").arg(qint64(std::trunc(size)));
}

// Trims the text, takes off the sign and any hexadecimal prefix, parses the rest, then rounds and
// clamps. " +0x1F " becomes "+0x1F", then "1F" read as hexadecimal, and gives 31.
std::optional<double> TypeControls::typedSize(const QString& text)
{
    // Spaces and tabs only: a line break at either end makes the text unreadable.
    qsizetype from = 0, to = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    // from_chars reads plain chars and ignores the locale, so "12,5" stops at the comma and is
    // refused.
    const QByteArray bytes = text.mid(from, to - from).toUtf8();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    if (first == last)
        return std::nullopt;
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts a minus but no plus.
    if (*first == '+' || *first == '-') {
        negative = *first == '-';
        ++first;
        // from_chars takes no sign of its own after ours.
        if (first == last || *first == '+' || *first == '-')
            return std::nullopt;
    }
    auto format = std::chars_format::general;
    // from_chars does not take the "0x" prefix, so it is skipped here. A bare "0x" fails the
    // length test, is read as a decimal 0 that stops at the "x", and is refused.
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        format = std::chars_format::hex;
        first += 2;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, format);
    // The number must reach the end of the text: "12px" stops at the "p" and gives nothing.
    if (error != std::errc() || end != last) {
        // Out of range still reads as a number: as large (or small) as it gets.
        if (error == std::errc::result_out_of_range && end == last) {
            // from_chars leaves the value untouched when it is out of range, so the exponent's
            // sign decides: "1e999" becomes infinity and ends at 96, "1e-999" becomes 0 and ends
            // at 9. "p-" is the same test for a hexadecimal exponent.
            const QByteArray lower = bytes.toLower();
            value = lower.contains("e-") || lower.contains("p-") ? 0 : HUGE_VAL;
        } else
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Tested before the clamp, which works by comparisons; those are all false for nan, so it
    // would not be held to the range.
    if (std::isnan(value))
        return ContrastBoard::minimumSize;
    // 12.5 gives 13, 200 gives 96 and -5 gives 9; infinity passes through the rounding and is
    // clamped to 96.
    value = std::round(value);
    return std::clamp(value, ContrastBoard::minimumSize, ContrastBoard::maximumSize);
}

// The figure goes before the field comes, since the control has room for only one of them. The
// field must then get the focus, because losing it is one of the ways the entry is cancelled.
void TypeControls::beginTypingSize()
{
    m_field->setText(QString::number(qint64(std::trunc(m_board.size()))));
    m_figure->hide();
    m_field->show();
    m_field->setFocus(Qt::OtherFocusReason);
}

bool TypeControls::isTypingSize() const
{
    // Asks for the field's own hidden state: isVisible() would also be false whenever a parent is
    // hidden, though the entry is still open.
    return !m_field->isHidden();
}

void TypeControls::commitSize()
{
    if (!isTypingSize())
        return;
    // Unreadable text leaves the board's size alone, and the entry closes all the same.
    if (const auto size = typedSize(m_field->text()))
        m_board.setSize(*size);
    cancelSize();
}

void TypeControls::cancelSize()
{
    // Hiding the field takes its focus away, which can call this again; by then the field counts
    // as hidden, and the second call ends here.
    if (!isTypingSize())
        return;
    m_field->hide();
    m_figure->show();
    refresh();
}

QMenu* TypeControls::buildFaceMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // An empty family stands for the system face, as it does on the board.
    auto choice = [this, menu](const QString& title, bool current, std::optional<QString> family) {
        QAction* action = menu->addAction(title);
        // Only the current face is ticked: the others draw no empty box.
        action->setCheckable(current);
        action->setChecked(current);
        // Whether the face is current is settled when the menu is built, not when the action is
        // chosen.
        connect(action, &QAction::triggered, this, [this, family, current] {
            // Choosing the ticked face does nothing.
            if (!current)
                m_board.setFamily(family);
        });
    };
    choice(tr("System"), !m_board.family(), std::nullopt);
    menu->addSeparator();
    // With no family on the board the comparison is false for each name, so only "System" is
    // ticked.
    for (const QString& family : ContrastBoard::families())
        choice(family, m_board.family() == family, family);
    return menu;
}
