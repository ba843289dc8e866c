#include "Platform/UserDefaults.h"

#include "Platform/StillMoment.h"

#include <QDir>
#include <QEvent>
#include <QStandardPaths>
#include <QTimer>

#include <utility>

namespace {

// QSettings reads '/' and '\' in keys as group separators; keep keys flat.
QString flatKey(const QString& key)
{
    QString out = key;
    out.replace(u'%', QStringLiteral("%25"));
    out.replace(u'\\', QStringLiteral("%5C"));
    out.replace(u'/', QStringLiteral("%2F"));
    return out;
}

QString originalKey(const QString& key)
{
    QString out = key;
    out.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    out.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    out.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return out;
}

} // namespace

UserDefaults& UserDefaults::shared()
{
    static UserDefaults* instance = [] {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                               + QStringLiteral("/Tavelo");
        QDir().mkpath(folder);
        return new UserDefaults(folder + QStringLiteral("/Tavelo.ini"));
    }();
    return *instance;
}

// QSettings writes its file at the next turn of the event loop after a
// change: for a change the user makes, that is the first frame it starts
// (a view switched, a window easing), and the write with its flush to disk
// stood in that frame. The write waits here instead, a second and then for
// a still moment, so that it lands in none of the frames a later change starts.
class UserDefaults::Writer final : public QObject {
public:
    explicit Writer(UserDefaults& defaults) : m_defaults(defaults)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(writeDelayMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (std::exchange(m_waiting, true))
                return;
            StillMoment::run(this, [this] {
                m_waiting = false;
                m_defaults.synchronize();
            });
        });
        m_defaults.m_settings->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return QObject::eventFilter(watched, event);
        // Not restarted by later changes: a long run of them is still written every second.
        if (!m_timer.isActive())
            m_timer.start();
        return true;
    }

private:
    UserDefaults& m_defaults;
    QTimer m_timer;
    bool m_waiting = false;
};

UserDefaults::UserDefaults(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)),
      m_writer(std::make_unique<Writer>(*this))
{
}

UserDefaults::~UserDefaults() = default;

std::optional<QString> UserDefaults::string(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant v = m_settings->value(flatKey(key));
    if (!v.isValid() || v.typeId() == QMetaType::QByteArray)
        return v.isValid() ? std::optional<QString>(QString::fromUtf8(v.toByteArray())) : std::nullopt;
    return v.toString();
}

void UserDefaults::setString(const QString& key, const QString& value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(flatKey(key), value);
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant v = m_settings->value(flatKey(key));
    if (!v.isValid() || v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

void UserDefaults::setData(const QString& key, const QByteArray& value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(flatKey(key), value);
}

std::optional<bool> UserDefaults::boolValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant v = m_settings->value(flatKey(key));
    if (!v.isValid())
        return std::nullopt;
    const QString text = v.toString();
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    return std::nullopt;
}

void UserDefaults::setBool(const QString& key, bool value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(flatKey(key), value);
}

bool UserDefaults::contains(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->contains(flatKey(key));
}

void UserDefaults::remove(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    m_settings->remove(flatKey(key));
}

QStringList UserDefaults::keys() const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    for (const QString& k : m_settings->allKeys())
        out << originalKey(k);
    return out;
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString UserDefaults::fileName() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->fileName();
}
