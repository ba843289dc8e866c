/*
 * Puts one colour on the system clipboard in two forms at once, so a paste target can take either
 * the colour or its text.
 */
#include "Services/Pasteboard.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QMimeData>

#include <cmath>

namespace {

float component(double value)
{
    return std::isfinite(value) ? float(value) : 0.0f;
}

} // namespace

void Pasteboard::copyColor(const TvColor& color, const QString& text)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The clipboard takes ownership of the mime data in setMimeData, so it is not deleted here.
    auto* mime = new QMimeData;
    // Out-of-range components make an extended-RGB QColor, so nothing is clamped.
    mime->setColorData(
        QColor::fromRgbF(component(color.r), component(color.g), component(color.b), component(color.a)));
    mime->setText(text);
    clipboard->setMimeData(mime);
}
