#pragma once

#include "Views/Kit/Seams/ColourParts.h"

#include <QWidget>

#include <functional>
#include <optional>

class TextLine;

// One labelled slider row of the Bench's editors: the label in a 42 pt box,
// a gradient slider taking the rest and a 30 pt value field, the boxes and
// the value grown with the type size. A typed value is
// read as a number of the row's full scale; anything else changes nothing.
class BenchSliderRow : public QWidget {
    Q_OBJECT
public:
    BenchSliderRow(const QString& label, const QString& spokenLabel, double maximum,
                   std::function<void(double)> onChange, QWidget* parent = nullptr);

    // The row's position (0...1), the shown number and the gradient.
    void show(double value, const QString& display, const QList<QColor>& stops);
    [[nodiscard]] const QString& display() const { return m_display; }
    [[nodiscard]] double value() const { return m_value; }
    [[nodiscard]] const QList<QColor>& stops() const { return m_stops; }
    [[nodiscard]] QWidget* slider() const { return m_slider.widget; }
    [[nodiscard]] QWidget* field() const { return m_field.widget; }

    // Typing: the first four characters, then only the digits among them.
    [[nodiscard]] static QString sanitise(const QString& text);
    // A committed text as a position: the number over the full scale (when
    // that is at least 1), clamped to 0...1; none when it is not a number.
    [[nodiscard]] static std::optional<double> commitValue(const QString& text, double maximum);
    // The number shown for a position: value × full scale, halves away from zero.
    [[nodiscard]] static QString displayText(double value, double maximum);

    // Hands a committed text on, as the field does when editing ends.
    void commit(const QString& text);

private:
    static constexpr double labelWidth = 42;
    static constexpr double fieldWidth = 30;
    void takeTypeSize();

    TextLine* m_label;
    double m_maximum;
    std::function<void(double)> m_onChange;
    ColourParts::Slider m_slider;
    ColourParts::Field m_field;
    double m_value = 0;
    QString m_display;
    QList<QColor> m_stops;
    // The type-size scale the field's font was made at.
    double m_fieldScale = 1;
};

// The caption of an editor: "VERB · " in the tertiary ink, then the subject.
class WhoLabel : public QWidget {
    Q_OBJECT
public:
    WhoLabel(const QString& verb, const QString& subject, QWidget* parent = nullptr);
    void setSubject(const QString& subject);
    [[nodiscard]] QString text() const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_verb;
    QString m_subject;
};
