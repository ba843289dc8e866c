#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

// One call to the desktop portal that answers later through a Request
// object's Response signal. The answer arrives once: the portal's response
// code and results, or code -1 when the call failed, the portal left the bus
// or the request was cancelled from here. Deletes itself after answering.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(int code, const QVariantMap& results)>;

    static constexpr const char* service = "org.freedesktop.portal.Desktop";
    static constexpr const char* path = "/org/freedesktop/portal/desktop";

    // Calls `method` of `interface` with `arguments` followed by an options
    // map holding `options` and a fresh handle token.
    static PortalRequest* start(const QDBusConnection& bus, const QString& portalService, const QString& interface,
                                const QString& method, const QVariantList& arguments, QVariantMap options,
                                Answer answer, QObject* parent = nullptr);

    // Ends the request as failed (code -1) unless it has answered.
    void abandon();

    // The Request path the portal will use for a token on this connection.
    static QString expectedPath(const QDBusConnection& bus, const QString& token);
    static QString newToken();

private slots:
    void onResponse(uint code, const QVariantMap& results);

private:
    PortalRequest(const QDBusConnection& bus, const QString& portalService, Answer answer, QObject* parent);
    void listenAt(const QString& requestPath);
    void finish(int code, const QVariantMap& results);

    QDBusConnection m_bus;
    QString m_service;
    QString m_requestPath;
    Answer m_answer;
    bool m_done = false;
};
