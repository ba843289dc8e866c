/*
 * Stacks a caption above a given control in a vertical layout, which makes both children of this
 * widget; the label is kept only in the caption, so setLabel() and label() go straight to it.
 */
#include "Views/Kit/Text/LabelledField.h"

#include "Services/Typeface.h"
#include "Views/Kit/Text/TextLine.h"

#include <QVBoxLayout>

LabelledField::LabelledField(const QString& label, QWidget* content, QWidget* parent)
    : QWidget(parent), m_content(content)
{
    m_caption = new TextLine(
        label, Typeface::mono(9, QFont::Normal), [](const Palette& p) { return p.inkTertiary; }, this);
    m_caption->setTracking(1.8);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_caption, 0, Qt::AlignLeft);
    layout->addWidget(content, 0, Qt::AlignLeft);
    // A layout around the field may narrow it but not widen it past its hint.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void LabelledField::setLabel(const QString& label)
{
    m_caption->setText(label);
}

QString LabelledField::label() const
{
    return m_caption->text();
}
