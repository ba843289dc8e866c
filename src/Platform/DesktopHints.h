#pragma once

#include <QObject>

#include <memory>

class QDBusConnection;

// What the desktop says about appearance and input: dark or light, reduce
// motion, increased contrast, key-repeat timing. One backend reads the desktop
// portal (GNOME settings behind it); each answer can be overridden from the
// environment for tests:
//   TAVELO_COLOR_SCHEME=dark|light, TAVELO_REDUCE_MOTION=0|1,
//   TAVELO_INCREASE_CONTRAST=0|1, TAVELO_KEY_REPEAT_DELAY=ms, TAVELO_KEY_REPEAT_INTERVAL=ms
class DesktopHints : public QObject {
    Q_OBJECT
public:
    struct Values {
        bool prefersDark = false;
        bool reduceMotion = false;
        bool increaseContrast = false;
        int keyRepeatDelayMs = 500;
        int keyRepeatIntervalMs = 30;
        friend bool operator==(const Values&, const Values&) = default;
    };

    static DesktopHints& shared();
    // Replaces the shared instance (a test double); nullptr restores the real one.
    static void setShared(DesktopHints* hints);
    // The hints the desktop portal on `bus` gives (what shared() reads on the
    // session bus), following its changes.
    static std::unique_ptr<DesktopHints> fromPortal(const QDBusConnection& bus);

    [[nodiscard]] virtual Values values() const = 0;
    [[nodiscard]] bool prefersDark() const { return values().prefersDark; }
    [[nodiscard]] bool reduceMotion() const { return values().reduceMotion; }
    [[nodiscard]] bool increaseContrast() const { return values().increaseContrast; }

signals:
    void changed();
};

// A hand-set double for tests.
class FixedDesktopHints : public DesktopHints {
    Q_OBJECT
public:
    explicit FixedDesktopHints(Values values = {}) : m_values(values) {}
    [[nodiscard]] Values values() const override { return m_values; }
    void setValues(const Values& values)
    {
        if (values == m_values)
            return;
        m_values = values;
        emit changed();
    }

private:
    Values m_values;
};
