/*
 * Drives a ValueField with key, focus and shortcut events and records what it commits. The
 * caller's text and the user's typing are kept apart: setValueText supplies the first, and
 * committed reports the second when an edit ends with a change. The field never adopts a commit by
 * itself, so unless the caller sets a new text the old one returns.
 */
#include "Views/Kit/Controls/ValueField.h"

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

    // Selecting everything first makes the first key replace the old text instead of adding to it.
    void type(const QString& text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // Comes before the two fields, which take it as parent and are deleted with it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ValueField* field = new ValueField(Qt::AlignLeft, window.get());
    // Somewhere for Tab to move the focus.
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
    // The rows share one field. Each can start from FF0000 because no commit is ever applied with
    // setValueText.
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
    // Escape discards the typing, so the field has focus again with nothing typed and may take the
    // caller's text.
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
    // Cleaning runs as keys arrive: each letter is raised to upper case, and g and h fall beyond
    // the sixth place and vanish.
    type(QStringLiteral("abcdefgh"));
    EXPECT_EQ(field->text(), "ABCDEF");
    EXPECT_EQ(field->cursorPosition(), 6);
    EXPECT_TRUE(commits.isEmpty());
}

TEST_F(ValueFieldTest, UndoKeysStayInTheFieldOnlyWithTypingAndFocusToAPopupKeepsEditing)
{
    struct Case {
        Qt::KeyboardModifiers mods;
        bool beforeTyping; // taken with nothing typed
        bool afterTyping;  // taken with typing to undo and nothing to redo
    };
    // Qt sends ShortcutOverride before it tries shortcuts. Accepting it keeps the key for the
    // widget, and leaving it unaccepted lets a window-wide undo have it.
    const auto taken = [this](Qt::KeyboardModifiers mods) {
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Z, mods);
        // Key events start out accepted, so this is cleared to make acceptance the field's own
        // doing.
        override.setAccepted(false);
        QApplication::sendEvent(field, &override);
        return override.isAccepted();
    };
    const Case cases[] = {
        {Qt::ControlModifier, false, true},
        {Qt::ControlModifier | Qt::ShiftModifier, false, false},
        {Qt::ControlModifier | Qt::AltModifier, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(taken(c.mods), c.beforeTyping) << int(c.mods);
    type(QStringLiteral("99"));
    for (const Case& c : cases)
        EXPECT_EQ(taken(c.mods), c.afterTyping) << int(c.mods);
    // Undoing gives the field something to redo, so it now claims the redo key as well. The redo
    // below brings 99 back.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(taken(Qt::ControlModifier | Qt::ShiftModifier));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // Losing focus to a popup or to another window does not end the edit: nothing is committed and
    // the typing stays.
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
    // The request is made while the parent is hidden, so it has to be remembered until the field
    // can take focus.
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
