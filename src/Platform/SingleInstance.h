#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// One running program per user session. The first instance takes the name
// "app.tavelo.Tavelo" on the session bus and answers OpenPaths(paths) there
// at once, opening the files on its next turn of the event loop; a later
// instance finds the name taken, hands its files to the running one and
// ends. Only callers of the same user are served, and only absolute local
// paths are taken. Without a session bus, or when the name has no owner any
// more, the instance runs alone; an owner that does not answer never leads
// to a second copy.
class SingleInstance : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.tavelo.Tavelo")
public:
    static inline const QString serviceName = QStringLiteral("app.tavelo.Tavelo");
    static inline const QString objectPath = QStringLiteral("/app/tavelo/Tavelo");

    enum class Role {
        first,      // holds the name and serves later instances
        handedOver, // another instance took the files: end now
        unanswered, // another instance holds the name but did not answer: end, do not run
        alone       // no bus, or nobody holds the name: runs on its own
    };

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the name on `bus`, or hands `files` to its holder, waiting at most
    // `timeoutMs` for the answer (the event loop runs meanwhile).
    Role claim(const QDBusConnection& bus, const QList<QUrl>& files, int timeoutMs = 5000);
    [[nodiscard]] Role role() const { return m_role; }

    // The local files among `files`, as absolute paths in the bytes the
    // system names them by (which need not be UTF-8).
    [[nodiscard]] static QList<QByteArray> pathsOf(const QList<QUrl>& files);

public slots:
    // Called over the bus by a later instance; an empty list brings the
    // program forward.
    Q_SCRIPTABLE void OpenPaths(const QList<QByteArray>& paths);
    // The same with paths as text, for callers that have only text.
    Q_SCRIPTABLE void Open(const QStringList& paths);

signals:
    void openRequested(const QList<QUrl>& files);

private:
    // A call from another user of a bus opened to others is refused.
    bool callerAllowed();
    void openLater(const QList<QUrl>& files);
    Role handOver(const QDBusConnection& bus, const QList<QUrl>& files, int timeoutMs);

    Role m_role = Role::alone;
    QDBusConnection m_bus{QString()};
};
