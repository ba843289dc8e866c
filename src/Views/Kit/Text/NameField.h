#pragma once

#include "Views/Kit/Text/NameFaces.h"

#include <QLineEdit>
#include <QTextLayout>

// A one-line field a name is typed in. The name is set in the faces a label
// draws it in (NameFaces): each character in the face chosen for it for the
// field's design, at the own face's cap height, and the label's box where no
// installed face holds a character, never a gap. Editing, the caret,
// selection and clicks are the line edit's own, on those same runs. While an
// input method composes, its text is drawn as the input method sets it.
class NameField : public QLineEdit {
    Q_OBJECT
public:
    explicit NameField(QWidget* parent = nullptr);
    explicit NameField(const QString& text, QWidget* parent = nullptr);

    // The characters drawn as the label's box: where each stands in text().
    [[nodiscard]] const QList<NameFaces::Box>& boxes() const { return m_faces.boxes; }

protected:
    void changeEvent(QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setFaces();

    NameFaces::Formats m_faces;
    // The field's line laid out as the line edit lays out its own, where the boxes are found.
    QTextLayout m_line;
    bool m_composing = false;
    bool m_setting = false;
};
