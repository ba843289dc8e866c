/*
 * Drives one update check at a time from three triggers: an hourly timer, switching the automatic
 * flag on, and a direct request. The first two pass through tick, which applies the flag and the
 * one-day limit, while a direct request skips both; all meet in check, which starts the load, and
 * end in finish, which reads the feed and emits one result. m_checking spans check to finish and
 * keeps a second load from starting between them.
 */
#include "Services/Updates.h"

#include "BuildInfo.h"
#include "Platform/UserDefaults.h"
#include "Services/FeedFetch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <charconv>

namespace {

const QString automaticKey = QStringLiteral("TaveloUpdates.automaticChecks");
const QString lastCheckKey = QStringLiteral("TaveloUpdates.lastCheck");
constexpr qint64 daySeconds = 24 * 60 * 60;

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1StringView("https") || url.scheme() == QLatin1StringView("http"));
}

} // namespace

Updates& Updates::shared()
{
    // Made on first use and never deleted, so no destructor runs during static teardown at exit.
    static Updates* instance = new Updates(QString::fromUtf8(BuildInfo::updateFeedUrl), userAgent(),
                                           QString::fromUtf8(BuildInfo::version), UserDefaults::shared());
    return *instance;
}

Updates::Updates(QString feedUrl, QString userAgent, QString currentVersion, UserDefaults& defaults,
                 QObject* parent)
    : QObject(parent), m_feedUrl(std::move(feedUrl)), m_userAgent(std::move(userAgent)),
      m_currentVersion(std::move(currentVersion)), m_defaults(defaults)
{
    m_timer.setInterval(60 * 60 * 1000); // look once an hour whether a day has passed
    connect(&m_timer, &QTimer::timeout, this, &Updates::tick);
}

// Defined here because unique_ptr needs the complete FeedFetch to delete it, and the header only
// declares that class.
Updates::~Updates() = default;

QString Updates::userAgent()
{
    const QString configured = QString::fromUtf8(BuildInfo::updateUserAgent);
    return configured.isEmpty() ? QStringLiteral("Tavelo") : configured;
}

std::optional<QList<quint32>> Updates::parseVersion(const QString& text)
{
    const QStringList parts = text.split(u'.');
    QList<quint32> out;
    for (const QString& part : parts) {
        const QByteArray digits = part.toLatin1();
        quint32 value = 0;
        const char* end = digits.constData() + digits.size();
        // A part above 4294967295 sets result.ec and so rejects the whole text. An empty part, as
        // in "1..2" or an empty text, is rejected as well.
        const auto result = std::from_chars(digits.constData(), end, value);
        // Digits only: no sign, no space, nothing after them.
        if (digits.isEmpty() || part.size() != digits.size() || result.ec != std::errc() ||
            result.ptr != end || !(digits[0] >= '0' && digits[0] <= '9'))
            return std::nullopt;
        out.append(value);
    }
    return out;
}

int Updates::compareVersions(const QList<quint32>& a, const QList<quint32>& b)
{
    const qsizetype n = std::max(a.size(), b.size());
    // Compares parts as numbers from the left: 1.10 against 1.9 ties on 1, then 10 > 9 gives 1.
    for (qsizetype i = 0; i < n; ++i) {
        const quint32 x = i < a.size() ? a[i] : 0;
        const quint32 y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool Updates::isConfigured() const
{
    return isWebAddress(QUrl(m_feedUrl));
}

bool Updates::automaticallyChecksForUpdates() const
{
    return m_defaults.boolValue(automaticKey).value_or(false);
}

void Updates::setAutomaticallyChecksForUpdates(bool on)
{
    // Stored before tick runs, since tick reads the flag back from the defaults.
    m_defaults.setBool(automaticKey, on);
    if (!on) {
        m_timer.stop();
    } else if (isConfigured()) {
        // Starting an active timer again would restart its hour.
        if (!m_timer.isActive())
            m_timer.start();
        tick();
    }
}

void Updates::start()
{
    if (!isConfigured())
        return;
    m_timer.start();
    tick();
}

void Updates::tick()
{
    if (!automaticallyChecksForUpdates() || isChecking())
        return;
    const auto last = m_defaults.string(lastCheckKey);
    const QDateTime lastCheck = last ? QDateTime::fromString(*last, Qt::ISODate) : QDateTime();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A missing, unreadable or future time counts as due, so a clock set back cannot hold checks
    // off until it catches up. At 86399 seconds it still waits, at 86400 it checks.
    if (lastCheck.isValid() && lastCheck <= now && lastCheck.secsTo(now) < daySeconds)
        return;
    check(false);
}

void Updates::checkForUpdates()
{
    check(true);
}

void Updates::check(bool userInitiated)
{
    if (!isConfigured() || isChecking())
        return;
    m_checking = true;
    // Written before the load, so a failed check also uses up the day, and a requested one
    // postpones the next automatic one.
    m_defaults.setString(lastCheckKey, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    if (!m_fetch)
        m_fetch = FeedFetch::make();
    if (!m_fetch) {
        // Without the network module nothing can be loaded; said as a failed load, as the network would.
        QTimer::singleShot(0, this, [this, userInitiated] { finish(false, {}, userInitiated); });
        return;
    }
    FeedFetch::Request request;
    request.url = QUrl(m_feedUrl);
    request.userAgent = m_userAgent;
    request.acceptLanguage = "en";
    request.maxBytes = maxFeedBytes;
    m_fetch->get(request, [this, userInitiated](bool loaded, const QByteArray& body) {
        finish(loaded, body, userInitiated);
    });
}

void Updates::finish(bool loaded, const QByteArray& body, bool userInitiated)
{
    // Cleared before any signal, so a slot on checkFinished can start another check.
    m_checking = false;
    Result result;
    result.userInitiated = userInitiated;
    if (!loaded) {
        result.message = tr("The update information could not be loaded.");
        emit checkFinished(result);
        return;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // Reading on before the error test is harmless: a failed parse gives an empty object, whose
    // values become empty strings that parseVersion rejects.
    const QJsonObject feed = doc.object();
    const QJsonValue versionText = feed.value(QLatin1StringView("version"));
    const QJsonValue pageText = feed.value(QLatin1StringView("page"));
    const auto theirs = parseVersion(versionText.toString());
    const auto ours = parseVersion(m_currentVersion);
    const QUrl page(pageText.toString(), QUrl::StrictMode);
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !versionText.isString() ||
        !pageText.isString() || !theirs || !ours || !isWebAddress(page)) {
        result.message = tr("The update information could not be read.");
        emit checkFinished(result);
        return;
    }
    result.version = versionText.toString();
    if (compareVersions(*theirs, *ours) > 0) {
        result.kind = Result::Kind::newer;
        result.page = page;
    } else {
        result.kind = Result::Kind::upToDate;
    }
    emit checkFinished(result);
}
