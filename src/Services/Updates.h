#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

class FeedFetch;
class UserDefaults;

// The update check: reads a small JSON feed over HTTP(S),
//   {"version": "1.4.0", "page": "https://example.org/download"}
// compares its version with ours and tells where to get a newer one. It never
// downloads or runs anything, and does nothing while the feed address is empty.
// Requests carry the user agent and "Accept-Language: en". The daily automatic
// check is the checker's own flag (off until the user turns it on), kept in the
// user defaults beside the time of the last check. Main thread only.
class Updates : public QObject {
    Q_OBJECT
public:
    struct Result {
        enum class Kind { upToDate, newer, failed };
        Kind kind = Kind::failed;
        QString version; // the feed's version (upToDate, newer)
        QUrl page;       // where to get it (newer)
        QString message; // why the check failed (failed)
        bool userInitiated = false;
        friend bool operator==(const Result&, const Result&) = default;
    };

    // The checker of the build: feed and user agent from BuildInfo, our version.
    static Updates& shared();
    Updates(QString feedUrl, QString userAgent, QString currentVersion, UserDefaults& defaults,
            QObject* parent = nullptr);
    ~Updates() override;

    // BuildInfo::updateUserAgent, or "Tavelo" when that is empty.
    static QString userAgent();
    // Dotted whole numbers ("1", "1.4", "2.0.13"); nothing for other text.
    static std::optional<QList<quint32>> parseVersion(const QString& text);
    // <0, 0, >0; missing trailing parts count as 0 (1.4 == 1.4.0).
    static int compareVersions(const QList<quint32>& a, const QList<quint32>& b);

    [[nodiscard]] bool isConfigured() const;
    [[nodiscard]] QString feedUrl() const { return m_feedUrl; }
    [[nodiscard]] QString requestUserAgent() const { return m_userAgent; }

    // Starts the daily automatic checks (checking now when a day has passed).
    void start();
    // Checks now; the outcome arrives as checkFinished. A check already running
    // is not started twice.
    void checkForUpdates();
    [[nodiscard]] bool isChecking() const { return m_checking; }

    [[nodiscard]] bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);

    // Feeds larger than this are refused.
    static constexpr qint64 maxFeedBytes = 256 * 1024;

signals:
    void checkFinished(const Updates::Result& result);

private:
    void check(bool userInitiated);
    void finish(bool loaded, const QByteArray& body, bool userInitiated);
    void tick();

    QString m_feedUrl;
    QString m_userAgent;
    QString m_currentVersion;
    UserDefaults& m_defaults;
    std::unique_ptr<FeedFetch> m_fetch;
    bool m_checking = false;
    QTimer m_timer;
};
