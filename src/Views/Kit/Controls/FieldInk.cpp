/*
 * Attaches a small event filter to a line edit that looks up the window's theme before each paint
 * and updates the field's palette if its inks differ. The filter is a child of the field, so it is
 * destroyed with it and needs no other owner.
 */
#include "Views/Kit/Controls/FieldInk.h"

#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QEvent>
#include <QLineEdit>
#include <QPalette>

namespace {

class Follower final : public QObject {
public:
    Follower(QLineEdit* field, FieldInk::Colour text, FieldInk::Colour placeholder)
        : QObject(field), m_field(field), m_text(std::move(text)), m_placeholder(std::move(placeholder))
    {
        field->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_field && event->type() == QEvent::Paint)
            apply();
        // The event is passed on, so the field still paints itself, now with the right colours.
        return false;
    }

private:
    void apply()
    {
        const Palette& theme = ViewEnvironment::palette(m_field);
        const QColor text = m_text(theme);
        const QColor placeholder = m_placeholder(theme);
        QPalette colours = m_field->palette();
        // Setting a palette asks for another repaint; without this check each paint would cause
        // the next one, endlessly.
        if (colours.color(QPalette::Text) == text && colours.color(QPalette::PlaceholderText) == placeholder)
            return;
        colours.setColor(QPalette::Text, text);
        colours.setColor(QPalette::PlaceholderText, placeholder);
        m_field->setPalette(colours);
    }

    QLineEdit* m_field;
    FieldInk::Colour m_text;
    FieldInk::Colour m_placeholder;
};

} // namespace

void FieldInk::follow(QLineEdit* field, Colour text, Colour placeholder)
{
    new Follower(field, std::move(text), std::move(placeholder));
}
