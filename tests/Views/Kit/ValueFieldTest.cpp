#include "Views/Kit/ValueField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ValueFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window->resize(200, 60);
        field->setGeometry(10, 10, 80, 20);
        other->setGeometry(100, 10, 80, 20);
        field->setValueText(QStringLiteral("FF0000"));
        QObject::connect(field, &ValueField::committed, [this](const QString& typed) { commits.append(typed); });
        window->show();
        QApplication::setActiveWindow(window.get());
        field->setFocus();
    }

    void type(const QString& text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ValueField* field = new ValueField(Qt::AlignLeft, window.get());
    QLineEdit* other = new QLineEdit(window.get());
    QStringList commits;
};

TEST_F(ValueFieldTest, EndingAnEditCommitsOnlyAChange)
{
    struct Case {
        const char* typed;
        int key; // how editing ends
        QStringList expected;
    };
    const Case cases[] = {
        {"00FF00", Qt::Key_Return, {"00FF00"}},
        {"FF0000", Qt::Key_Return, {}},
        {"0000FF", Qt::Key_Escape, {}},
        {"ABCDEF", Qt::Key_Tab, {"ABCDEF"}},
    };
    for (const Case& c : cases) {
        commits.clear();
        field->setFocus();
        type(QString::fromLatin1(c.typed));
        QTest::keyClick(field, Qt::Key(c.key));
        EXPECT_EQ(commits, c.expected) << c.typed;
        // Nobody applied the commit: the caller's text shows again.
        EXPECT_EQ(field->text(), "FF0000") << c.typed;
    }
}

TEST_F(ValueFieldTest, TypingIsKeptWhenTheCallerChangesItsText)
{
    type(QStringLiteral("12"));
    field->setValueText(QStringLiteral("ABCDEF"));
    EXPECT_EQ(field->text(), "12");
    // Not typed since: the new text shows, all selected.
    field->setValueText(QStringLiteral("ABCDEF"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, {});
    QApplication::sendEvent(field, &escape);
    field->setFocus();
    field->setValueText(QStringLiteral("123456"));
    EXPECT_EQ(field->text(), "123456");
    EXPECT_EQ(field->selectedText(), "123456");
}

TEST_F(ValueFieldTest, SanitiseCleansEveryKeystroke)
{
    field->setSanitise([](const QString& text) { return text.toUpper().left(6); });
    type(QStringLiteral("abcdefgh"));
    EXPECT_EQ(field->text(), "ABCDEF");
    EXPECT_EQ(field->cursorPosition(), 6);
    EXPECT_TRUE(commits.isEmpty());
}

TEST_F(ValueFieldTest, UndoKeysStayInTheFieldAndFocusToAPopupKeepsEditing)
{
    struct Case {
        Qt::KeyboardModifiers mods;
        bool taken;
    };
    for (const Case& c : {Case{Qt::ControlModifier, true}, Case{Qt::ControlModifier | Qt::ShiftModifier, true},
                          Case{Qt::ControlModifier | Qt::AltModifier, false}}) {
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Z, c.mods);
        QApplication::sendEvent(field, &override);
        EXPECT_EQ(override.isAccepted(), c.taken) << int(c.mods);
    }
    type(QStringLiteral("99"));
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(field, &popup);
    QFocusEvent inactive(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(field, &inactive);
    EXPECT_TRUE(commits.isEmpty());
    EXPECT_EQ(field->text(), "99");
}

TEST_F(ValueFieldTest, AKeyboardRequestWaitsUntilTheFieldIsShown)
{
    auto hidden = std::make_unique<QWidget>();
    auto* late = new ValueField(Qt::AlignRight, hidden.get());
    bool took = false;
    late->requestKeyboard([&] { took = true; });
    QApplication::processEvents();
    EXPECT_FALSE(took);
    hidden->show();
    QApplication::setActiveWindow(hidden.get());
    QApplication::processEvents();
    EXPECT_TRUE(took);
    EXPECT_TRUE(late->hasFocus());
}

} // namespace
