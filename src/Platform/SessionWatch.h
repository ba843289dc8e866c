#pragma once

#include <QDBusConnection>
#include <QObject>

// Follows logind for the moments a held key may have been lost: the machine
// waking (PrepareForSleep(false)) and this session becoming active again.
class SessionWatch : public QObject {
    Q_OBJECT
public:
    explicit SessionWatch(QDBusConnection systemBus, QObject* parent = nullptr,
                          QString service = QStringLiteral("org.freedesktop.login1"));

    // The session object followed; empty where logind does not know this process.
    [[nodiscard]] const QString& sessionPath() const { return m_sessionPath; }

signals:
    void woke();
    void sessionActivated();

private slots:
    void onPrepareForSleep(bool sleeping);
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    QDBusConnection m_bus;
    QString m_service;
    QString m_sessionPath;
};
