#include "Platform/UserDefaults.h"

#include <QDir>
#include <QStandardPaths>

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

UserDefaults::UserDefaults(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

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
