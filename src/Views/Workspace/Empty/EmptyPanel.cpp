/*
 * Shows a colour count as one centred, tracked line over the background that SelectionBar paints.
 * setCount supplies the text, and each resize lays the line out again.
 */
#include "Views/Workspace/Empty/EmptyPanel.h"

#include "Services/Typeface.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Workspace/Palette/SelectionBar.h"
#include "Views/Kit/Swatches/SwatchPaint.h"

EmptyPanel::EmptyPanel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The line stays blank until setCount is called.
    m_text = new TextLine(QString(), Typeface::mono(10, QFont::Normal),
                          [](const Palette& p) { return p.inkTertiary; }, this);
    m_text->setTracking(1.4);
    m_text->setAlignment(Qt::AlignCenter);
}

void EmptyPanel::setCount(qint64 count)
{
    m_text->setText(SwatchPaint::countText(count));
}

QString EmptyPanel::text() const
{
    return m_text->text();
}

void EmptyPanel::paintEvent(QPaintEvent*)
{
    SelectionBar::paintBackground(this);
}

void EmptyPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int inset = SelectionBar::inset;
    // Both measures come from SelectionBar, so a change there moves this text too.
    m_text->setGeometry(rect().marginsRemoved(SelectionBar::outerMargins + QMargins(inset, inset, inset, inset)));
}
