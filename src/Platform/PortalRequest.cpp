/*
 * Sends one method call to the portal over D-Bus and waits for the Response signal that carries
 * the real result. start() subscribes to the predicted request path and watches the service name
 * before it calls; the method's own reply can only move the subscription or report an error.
 * Signal, error, lost service and abandon() all end in finish(), which lets the first through and
 * drops the rest. The watchers are children of the request and go with it.
 */
#include "Platform/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QUuid>

namespace {
constexpr auto requestInterface = "org.freedesktop.portal.Request";
}

PortalRequest::PortalRequest(const QDBusConnection& bus, const QString& portalService, Answer answer,
                             QObject* parent)
    : QObject(parent), m_bus(bus), m_service(portalService), m_answer(std::move(answer))
{
}

QString PortalRequest::newToken()
{
    // Id128 yields 32 hex digits without braces or hyphens. The token becomes one element of an
    // object path, where D-Bus allows only letters, digits and underscores.
    return QStringLiteral("tavelo") + QUuid::createUuid().toString(QUuid::Id128);
}

QString PortalRequest::expectedPath(const QDBusConnection& bus, const QString& token)
{
    // With the unique name ":1.42" and the token "tavelo0a", the path ends in
    // "request/1_42/tavelo0a".
    QString sender = bus.baseService();
    if (sender.startsWith(u':'))
        sender.remove(0, 1);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + u'/' + token;
}

PortalRequest* PortalRequest::start(const QDBusConnection& bus, const QString& portalService, const QString& interface,
                                    const QString& method, const QVariantList& arguments, QVariantMap options,
                                    Answer answer, QObject* parent)
{
    auto* request = new PortalRequest(bus, portalService, std::move(answer), parent);
    if (!bus.isConnected()) {
        // Queued, so the answer cannot run before start() has returned the pointer to its caller.
        QMetaObject::invokeMethod(request, [request] { request->finish(-1, {}); }, Qt::QueuedConnection);
        return request;
    }
    const QString token = newToken();
    // Replaces a handle_token the caller may have put in: the path listened at is built from this
    // one.
    options.insert(QStringLiteral("handle_token"), token);
    // Listen before calling, so a quick answer is not missed.
    request->listenAt(expectedPath(bus, token));

    // A portal that leaves the bus never answers.
    auto* watcher = new QDBusServiceWatcher(portalService, bus, QDBusServiceWatcher::WatchForUnregistration, request);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, request, [request] { request->finish(-1, {}); });

    QDBusMessage call = QDBusMessage::createMethodCall(portalService, QString::fromLatin1(path), interface, method);
    QVariantList args = arguments;
    args.append(options);
    call.setArguments(args);
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call), request);
    connect(pending, &QDBusPendingCallWatcher::finished, request, [request](QDBusPendingCallWatcher* w) {
        // Deletion waits for the event loop, so reading *w below is still valid.
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        // Success here is not yet the answer: the reply carries only the request's path, and the
        // result follows with Response.
        if (reply.isError()) {
            request->finish(-1, {});
            return;
        }
        // Older portals pick their own path.
        const QString handle = reply.value().path();
        if (!handle.isEmpty() && handle != request->m_requestPath)
            request->listenAt(handle);
    });
    return request;
}

void PortalRequest::listenAt(const QString& requestPath)
{
    // One path is followed at a time, and m_requestPath names it, so finish() has a single
    // subscription to remove.
    if (!m_requestPath.isEmpty())
        m_bus.disconnect(m_service, m_requestPath, QString::fromLatin1(requestInterface), QStringLiteral("Response"),
                         this, SLOT(onResponse(uint, QVariantMap)));
    m_requestPath = requestPath;
    m_bus.connect(m_service, m_requestPath, QString::fromLatin1(requestInterface), QStringLiteral("Response"), this,
                  SLOT(onResponse(uint, QVariantMap)));
}

void PortalRequest::onResponse(uint code, const QVariantMap& results)
{
    finish(int(code), results);
}

void PortalRequest::abandon()
{
    finish(-1, {});
}

void PortalRequest::finish(int code, const QVariantMap& results)
{
    // Several endings can arrive before the deferred deletion runs, such as an error reply and
    // then the service leaving the bus.
    if (m_done)
        return;
    m_done = true;
    if (!m_requestPath.isEmpty())
        m_bus.disconnect(m_service, m_requestPath, QString::fromLatin1(requestInterface), QStringLiteral("Response"),
                         this, SLOT(onResponse(uint, QVariantMap)));
    // The callable moves to a local and deletion is scheduled before it runs; no member is touched
    // after the call, so the answer may even destroy this object's parent.
    Answer answer = std::move(m_answer);
    deleteLater();
    if (answer)
        answer(code, results);
}
