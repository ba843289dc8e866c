#include "Views/Kit/Drops/ColourDropReader.h"

#include "Services/PasteColours.h"

#include <QApplication>
#include <QColor>
#include <QMimeData>
#include <QPointer>

#include <cmath>

namespace {

std::function<void()>& beepHook()
{
    static std::function<void()> hook;
    return hook;
}

// Delivered on a later turn of the loop and only while the receiver lives:
// a drop handler must answer at once, and its view may be gone by then.
void deliver(QObject* receiver, std::function<void()> work)
{
    QMetaObject::invokeMethod(receiver, std::move(work), Qt::QueuedConnection);
}

} // namespace

bool ColourDropReader::canRead(const QMimeData* data)
{
    return data && (data->hasColor() || data->hasText());
}

std::optional<TvColor> ColourDropReader::fromQColor(const QColor& color)
{
    if (!color.isValid())
        return std::nullopt;
    const QColor c = color.toExtendedRgb();
    const TvColor out(c.redF(), c.greenF(), c.blueF(), c.alphaF());
    if (!std::isfinite(out.r) || !std::isfinite(out.g) || !std::isfinite(out.b) || !std::isfinite(out.a))
        return std::nullopt;
    return out;
}

bool ColourDropReader::read(const QMimeData* data, QObject* receiver, std::function<void(const TvColor&)> then)
{
    if (!data || !receiver)
        return false;
    if (data->hasColor()) {
        // Only the colour is looked at, even when it turns out unreadable.
        const std::optional<TvColor> colour = fromQColor(qvariant_cast<QColor>(data->colorData()));
        if (colour)
            deliver(receiver, [colour, then = std::move(then)] { then(*colour); });
        return true;
    }
    if (data->hasText()) {
        deliver(receiver, [text = data->text(), then = std::move(then)] {
            const QList<TvColor> colours = PasteColours::parse(text);
            if (colours.isEmpty()) {
                beep();
                return;
            }
            then(colours.first());
        });
        return true;
    }
    return false;
}

void ColourDropReader::setBeep(std::function<void()> beep)
{
    beepHook() = std::move(beep);
}

void ColourDropReader::beep()
{
    if (beepHook())
        beepHook()();
    else
        QApplication::beep();
}
