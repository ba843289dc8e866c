#pragma once

// Whether a view's text and controls are whole: every shown line of text
// either fits its width or is cut with "…", and every shown part lies inside
// the view. Returns one line per fault, empty when all is well.
#include "Views/Kit/TextLine.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace TextFit {

inline QString where(const QWidget* w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (const auto* line = qobject_cast<const TextLine*>(w))
        name += QStringLiteral(" \"") + line->text() + u'"';
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        name += QStringLiteral(" \"") + button->text() + u'"';
    else if (const auto* label = qobject_cast<const QLabel*>(w))
        name += QStringLiteral(" \"") + label->text() + u'"';
    if (!w->objectName().isEmpty())
        name += QStringLiteral(" #") + w->objectName();
    return name;
}

// A text drawn whole in `width`, or cut and marked.
inline bool fitsOrElided(const QString& text, const QString& shown, double natural, double width)
{
    if (shown == text)
        return natural <= width + 0.5;
    return shown.contains(QChar(0x2026));
}

inline QStringList faults(const QWidget* root)
{
    QStringList out;
    const QRect inside = root->rect();
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(root) || w->width() <= 0)
            continue;
        const QRect g(w->mapTo(root, QPoint(0, 0)), w->size());
        if (!inside.contains(g))
            out << where(w) + QStringLiteral(" lies outside the view");
        if (const auto* line = qobject_cast<const TextLine*>(w)) {
            if (!fitsOrElided(line->text(), line->shownText(), line->naturalWidth(), line->width()))
                out << where(w) + QStringLiteral(" is cut with no \"…\"");
        }
        if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->wordWrap() && label->pixmap().isNull() &&
                                                       label->textFormat() == Qt::PlainText) {
            const double natural = QFontMetricsF(label->font()).horizontalAdvance(label->text());
            if (natural > label->contentsRect().width() + 0.5)
                out << where(w) + QStringLiteral(" is cut");
        }
    }
    return out;
}

} // namespace TextFit
