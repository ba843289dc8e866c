/*
 * Carries a torn-off colour from its source to a card window and remembers open cards for the next
 * launch. A Request is turned into JSON and back with checks in both directions. Card windows
 * register themselves in a list of guarded pointers, from which openCardRequests() builds fresh
 * requests. The open() hook and that list are function-local statics, shared by the whole process.
 */
#include "Views/Kit/Seams/TearOff.h"

#include <QJsonDocument>
#include <QPointer>
#include <QWidget>

#include <cmath>

namespace TearOff {

bool operator==(const Request& a, const Request& b)
{
    // Component by component as numbers: −0 equals 0, NaN equals nothing.
    const bool colour = a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
                        a.color.a == b.color.a;
    return colour && a.workspace == b.workspace && a.band == b.band && a.frame == b.frame;
}

std::optional<QJsonObject> Request::toJson() const
{
    // JSON has no form for NaN or infinity, so such a colour yields no record at all.
    if (!std::isfinite(color.r) || !std::isfinite(color.g) || !std::isfinite(color.b) || !std::isfinite(color.a))
        return std::nullopt;
    QJsonObject out;
    out.insert(QStringLiteral("color"), color.toJson());
    // Without braces the text has 36 characters, the length fromJson() insists on.
    if (workspace)
        out.insert(QStringLiteral("workspace"), workspace->toString(QUuid::WithoutBraces).toUpper());
    if (band)
        out.insert(QStringLiteral("band"), qint64(*band));
    if (frame) {
        if (!frame->isFinite())
            return std::nullopt;
        out.insert(QStringLiteral("frame"), frame->toJson());
    }
    return out;
}

std::optional<Request> Request::fromJson(const QJsonValue& value, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<Request> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!value.isObject())
        return fail(QStringLiteral("not an object"));
    const QJsonObject object = value.toObject();
    Request request;
    const auto colour = TvColor::fromJson(object.value(QStringLiteral("color")));
    if (!colour)
        return fail(QStringLiteral("no colour"));
    request.color = *colour;

    const QJsonValue workspace = object.value(QStringLiteral("workspace"));
    // A missing key and an explicit null both leave the optional empty; only a value of the wrong
    // kind fails the whole request.
    if (!workspace.isUndefined() && !workspace.isNull()) {
        const QUuid id = workspace.isString() ? QUuid::fromString(workspace.toString()) : QUuid();
        // QUuid::fromString also takes the 38-character form in braces, which the length test
        // turns away. A non-string arrives here as a null id and fails too.
        if (id.isNull() || workspace.toString().size() != 36)
            return fail(QStringLiteral("workspace is not a UUID"));
        request.workspace = id;
    }
    const QJsonValue band = object.value(QStringLiteral("band"));
    if (!band.isUndefined() && !band.isNull()) {
        // 2.5 fails because its truncation is 2. The bound is 2^53, up to which a double holds
        // every integer exactly, and it keeps the cast to long long in range.
        const double number = band.toDouble(std::nan(""));
        if (!band.isDouble() || !std::isfinite(number) || number != std::trunc(number) ||
            std::abs(number) > 9007199254740992.0)
            return fail(QStringLiteral("band is not an integer"));
        request.band = (long long)number;
    }
    const QJsonValue frame = object.value(QStringLiteral("frame"));
    if (!frame.isUndefined() && !frame.isNull()) {
        const auto stored = StoredFrame::fromJson(frame);
        if (!stored)
            return fail(QStringLiteral("frame is not a frame"));
        request.frame = *stored;
    }
    return request;
}

namespace {

struct Live {
    QPointer<QWidget> window;
    Request request;
};

std::vector<Live>& live()
{
    static std::vector<Live> entries;
    return entries;
}

} // namespace

void registerWindow(QWidget* window, const Request& request)
{
    auto& entries = live();
    // Dropping the window's old entry before appending moves a window registered again to the end
    // of the order.
    std::erase_if(entries, [window](const Live& e) { return !e.window || e.window == window; });
    entries.push_back({window, request});
}

std::vector<Request> openCardRequests()
{
    std::vector<Request> out;
    for (const Live& e : live()) {
        if (!e.window || !e.window->isVisible() || e.window->isMinimized())
            continue;
        Request r;
        // Only colour and frame are carried over, so a restored card has no workspace or band. The
        // frame is the window's present geometry, not the one it was opened with.
        r.color = e.request.color;
        r.frame = StoredFrame::fromRect(QRectF(e.window->geometry()));
        out.push_back(r);
    }
    return out;
}

std::vector<QWidget*> liveWindows()
{
    // The guarded pointers turn null when a window is destroyed, so null entries can appear here
    // until the next registerWindow() prunes them.
    std::vector<QWidget*> out;
    for (const Live& e : live())
        out.push_back(e.window);
    return out;
}

std::function<void(const Request&)>& open()
{
    static std::function<void(const Request&)> hook;
    return hook;
}

} // namespace TearOff
