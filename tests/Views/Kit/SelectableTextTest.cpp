#include "Views/Kit/Text/SelectableText.h"

#include "Services/Typeface.h"
#include "Views/Kit/Text/TextLine.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString code = QStringLiteral("oklch(62.8% 0.257 29.2)");

QFont mono()
{
    return Typeface::mono(10.5, QFont::Normal);
}

// The middle of the gap before character `i` on one left-aligned line of mono text.
QPointF before(int i, const SelectableText& text)
{
    return {QFontMetricsF(text.textFont()).horizontalAdvance(QLatin1Char('0')) * i + 0.5,
            text.height() / 2.0};
}

void send(QWidget& to, QEvent::Type type, QPointF at, Qt::MouseButtons held = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, to.mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(&to, &event);
}

QImage drawn(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

} // namespace

// A press, moves and a release select what lies between; Shift extends from
// the anchor; a double click takes the word under the pointer and a third
// click the whole text. The mouse's selection is offered as the primary one.
TEST(SelectableTextTest, TheMouseSelectsByDragWordAndWhole)
{
    Typeface::registerFonts();
    SelectableText text(mono(), {});
    text.setText(code);
    text.resize(text.sizeHint());

    send(text, QEvent::MouseButtonPress, before(6, text));
    for (int i = 7; i <= 11; ++i)
        send(text, QEvent::MouseMove, before(i, text));
    send(text, QEvent::MouseButtonRelease, before(11, text), Qt::NoButton);
    EXPECT_EQ(text.selectedText(), QStringLiteral("62.8%"));
    if (QGuiApplication::clipboard()->supportsSelection()) {
        EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("62.8%"));
    }

    // Back past the anchor.
    send(text, QEvent::MouseButtonPress, before(11, text));
    send(text, QEvent::MouseMove, before(2, text));
    send(text, QEvent::MouseButtonRelease, before(2, text), Qt::NoButton);
    EXPECT_EQ(text.selectedText(), QStringLiteral("lch(62.8%"));

    send(text, QEvent::MouseButtonPress, before(17, text), Qt::LeftButton, Qt::ShiftModifier);
    send(text, QEvent::MouseButtonRelease, before(17, text), Qt::NoButton);
    EXPECT_EQ(text.selectedText(), QStringLiteral(" 0.257"));

    const QPointF inWord = before(19, text) + QPointF(2, 0);
    send(text, QEvent::MouseButtonPress, inWord);
    send(text, QEvent::MouseButtonRelease, inWord, Qt::NoButton);
    EXPECT_FALSE(text.hasSelectedText()) << "a click lets the selection go";
    send(text, QEvent::MouseButtonDblClick, inWord);
    send(text, QEvent::MouseButtonRelease, inWord, Qt::NoButton);
    EXPECT_EQ(text.selectedText(), QStringLiteral("29.2"));
    send(text, QEvent::MouseButtonPress, inWord);
    send(text, QEvent::MouseButtonRelease, inWord, Qt::NoButton);
    EXPECT_EQ(text.selectedText(), code);

    text.setText(QStringLiteral("#336699"));
    EXPECT_FALSE(text.hasSelectedText()) << "a new text starts unselected";
}

// Copy and Select All act on the text; every other key goes on to the views
// behind it, as the palette's keys must.
TEST(SelectableTextTest, CopyAndSelectAllAreItsOnlyKeys)
{
    Typeface::registerFonts();
    QWidget host;
    struct Seen : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The Control key itself goes by as any modifier does.
            keys +=
                event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() != Qt::Key_Control;
            return false;
        }
    } seen;
    host.installEventFilter(&seen);
    auto* text = new SelectableText(mono(), {}, &host);
    text->setText(code);

    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(text->selectedText(), code);
    text->setSelection(6, 4);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("62.8"));
    EXPECT_EQ(seen.keys, 0);
    QTest::keyClick(text, Qt::Key_Down);
    QTest::keyClick(text, Qt::Key_B);
    EXPECT_EQ(seen.keys, 2);
    EXPECT_EQ(text->selectedText(), QStringLiteral("62.8"));

    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(text);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::StaticText);
    EXPECT_EQ(spoken->text(QAccessible::Name), code);
}

// One line is drawn as the kit's other text draws it, face for face; a
// selection is drawn over it in the highlight.
TEST(SelectableTextTest, ALineLooksAsTheKitsTextAndShowsItsSelection)
{
    Typeface::registerFonts();
    const auto ink = [](const Palette& p) { return p.ink; };
    for (const QString& words : {code, QStringLiteral("夕焼け Sunset")}) {
        SCOPED_TRACE(words.toStdString());
        TextLine line(words, mono(), ink);
        SelectableText text(mono(), ink);
        text.setText(words);
        line.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        EXPECT_EQ(text.sizeHint(), line.sizeHint());
        const QSize size = line.sizeHint() + QSize(30, 8);
        line.resize(size);
        text.resize(size);
        const QImage plain = drawn(text);
        EXPECT_EQ(plain, drawn(line));
        text.setSelection(1, 3);
        EXPECT_NE(drawn(text), plain);
        text.setSelection(0, 0);
        EXPECT_EQ(drawn(text), plain);
    }
}

// Broken into lines, it shows at most the lines it was given, and a drag on
// a later line selects there.
TEST(SelectableTextTest, WrappedTextShowsAtMostItsLinesAndSelectsOnEach)
{
    Typeface::registerFonts();
    SelectableText text(mono(), {});
    text.setMaximumLines(3);
    const QFontMetricsF metrics(text.textFont());
    const int width = int(metrics.horizontalAdvance(QStringLiteral("0")) * 12);
    const auto linesHigh = [&](int lines) {
        return int(std::ceil(lines * metrics.height() + (lines - 1) * metrics.leading()));
    };

    text.setText(QStringLiteral("short"));
    EXPECT_EQ(text.heightForWidth(width), linesHigh(1));
    text.setText(QStringLiteral("alpha beta gamma delta"));
    EXPECT_EQ(text.heightForWidth(width), linesHigh(2));
    text.setText(QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota"));
    EXPECT_EQ(text.heightForWidth(width), linesHigh(3));
    EXPECT_LT(text.minimumSizeHint().width(), width);
    {
        // A layout gives it the height its lines take at the width it has.
        QWidget column;
        auto* lines = new QVBoxLayout(&column);
        lines->setContentsMargins(0, 0, 0, 0);
        auto* held = new SelectableText(mono(), {}, &column);
        held->setMaximumLines(3);
        held->setText(text.text());
        lines->addWidget(held);
        lines->addStretch(1);
        column.setFixedWidth(width);
        column.resize(width, 400);
        lines->activate();
        EXPECT_EQ(held->height(), linesHigh(3));
    }

    text.setText(QStringLiteral("alpha beta gamma delta"));
    text.resize(width, text.heightForWidth(width));
    const double second = metrics.height() + metrics.leading() + metrics.height() / 2;
    const double advance = metrics.horizontalAdvance(QLatin1Char('0'));
    send(text, QEvent::MouseButtonPress, {0.5, second});
    send(text, QEvent::MouseMove, {advance * 5 + 0.5, second});
    send(text, QEvent::MouseButtonRelease, {advance * 5 + 0.5, second}, Qt::NoButton);
    EXPECT_EQ(text.selectedText(), QStringLiteral("gamma"));
}
