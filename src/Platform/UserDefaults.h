#pragma once

#include <QByteArray>
#include <QMutex>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The user-defaults store: an INI file in the XDG config folder (through
// QSettings). JSON records are stored as strings under their keys. Thread-safe.
// Changes reach the file a second after the first one, once no window is
// drawing (three seconds at most), or at `synchronize()`: never in the
// middle of the frames a change starts.
class UserDefaults {
public:
    // The shared store of the process (~/.config/Tavelo/Tavelo.ini).
    static UserDefaults& shared();
    // A store on its own file (tests).
    explicit UserDefaults(const QString& filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    [[nodiscard]] std::optional<QString> string(const QString& key) const;
    void setString(const QString& key, const QString& value);
    [[nodiscard]] std::optional<QByteArray> data(const QString& key) const;
    void setData(const QString& key, const QByteArray& value);
    [[nodiscard]] std::optional<bool> boolValue(const QString& key) const;
    void setBool(const QString& key, bool value);
    [[nodiscard]] bool contains(const QString& key) const;
    void remove(const QString& key);
    [[nodiscard]] QStringList keys() const;
    // Writes pending changes to disk; false when the file could not be written.
    bool synchronize();
    [[nodiscard]] QString fileName() const;

    // How long after a first change the file is written.
    static constexpr int writeDelayMs = 1000;

private:
    class Writer;
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    // Destroyed first: the settings then write what is still pending.
    std::unique_ptr<Writer> m_writer;
};
