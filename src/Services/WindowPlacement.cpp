/*
 * Turns window frames into user-defaults text and back, and works out the frame a held window
 * returns to. Saving writes four whole numbers under a key made from the window's name. Reading
 * takes the text under the same key through parseFrame and then drops a frame that shows on none
 * of the given screens, so a window is not put back out of sight.
 */
#include "Services/WindowPlacement.h"

#include "Platform/UserDefaults.h"

#include <QGuiApplication>
#include <QScreen>

#include <charconv>
#include <cmath>

namespace {

// from_chars ignores the locale but takes no leading plus, so one is stepped over first. The
// number must fill the whole piece: "12px" gives nothing, and neither do "inf" and "nan".
std::optional<double> number(QStringView piece)
{
    const QByteArray bytes = piece.toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

QRect WindowPlacement::frameToKeep(const QRect& held, Change change, const QSize& currentSize,
                                   const QSize& minimumSize)
{
    // Coordinates are top-left, so keeping the held left and top edges is
    // keeping the held corner.
    const QSize size = change == Change::resized ? currentSize : held.size().expandedTo(minimumSize);
    return QRect(held.topLeft(), size);
}

std::optional<QRectF> WindowPlacement::parseFrame(QStringView text)
{
    double values[4] = {};
    int found = 0;
    // With "10 x 20 300 200" the "x" is skipped without using up a slot, so the frame is 10, 20,
    // 300, 200.
    for (const QStringView piece : text.split(u' ', Qt::SkipEmptyParts)) {
        if (auto v = number(piece)) {
            values[found++] = *v;
            if (found == 4)
                return QRectF(values[0], values[1], values[2], values[3]);
        }
    }
    return std::nullopt;
}

std::optional<QRectF> WindowPlacement::savedFrame(const QString& name, const UserDefaults& defaults,
                                                  const QList<QRect>& visibleAreas)
{
    const auto text = defaults.string(frameKey(name));
    if (!text)
        return std::nullopt;
    const auto frame = parseFrame(*text);
    if (!frame)
        return std::nullopt;
    for (const QRect& area : visibleAreas) {
        // Touching edges do not count: a frame starting at x 1920 beside an area 1920 wide from 0
        // meets it in no width.
        if (!frame->intersected(QRectF(area)).isEmpty())
            return frame;
    }
    return std::nullopt;
}

std::optional<QRectF> WindowPlacement::savedFrame(const QString& name)
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return savedFrame(name, UserDefaults::shared(), areas);
}

QString WindowPlacement::frameKey(const QString& name)
{
    return QStringLiteral("NSWindow Frame ") + name;
}

QString WindowPlacement::frameText(const QRect& frame)
{
    return QString::number(frame.x()) + u' ' + QString::number(frame.y()) + u' ' +
           QString::number(frame.width()) + u' ' + QString::number(frame.height());
}

void WindowPlacement::saveFrame(const QString& name, const QRect& frame)
{
    UserDefaults::shared().setString(frameKey(name), frameText(frame));
}
