#pragma once

#include <QString>
#include <QWidget>

class TextLine;

// A small caption set above a control: the caption in the monospaced face
// at 9 pt with 1.8 of letter spacing in the theme's tertiary ink, on one line
// at its natural width (a caption wider than the control extends past it),
// 6 pt above the content, both on the leading edge.
class LabelledField : public QWidget {
    Q_OBJECT
public:
    LabelledField(const QString& label, QWidget* content, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    [[nodiscard]] QString label() const;
    [[nodiscard]] TextLine* caption() const { return m_caption; }
    [[nodiscard]] QWidget* content() const { return m_content; }

    static constexpr int spacing = 6;

private:
    TextLine* m_caption;
    QWidget* m_content;
};
