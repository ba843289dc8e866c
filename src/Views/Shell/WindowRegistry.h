#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

// The kinds of window, declared as scenes with a fixed identifier, and the
// windows open for them. A window group shows one window per distinct value
// (opening a value that has a window brings that window forward); a single
// window has at most one. Other components open windows only through here, by
// identifier and value. A scene is declared when its content exists; opening
// an undeclared one does nothing. Main thread only.
class WindowRegistry : public QObject {
    Q_OBJECT
public:
    enum class Kind { windowGroup, single };
    enum class Resizing {
        automatic,     // nothing is set; the window is freely resizable
        contentSize,   // the window takes its content's size and keeps it
        contentMinimum // the content's minimum is the window's; it may grow
    };

    struct Scene {
        QString id;
        Kind kind = Kind::single;
        // The window title; empty leaves the title the window's own.
        QString title;
        std::optional<QSize> defaultSize;
        Resizing resizing = Resizing::automatic;
        // Opens in the centre of the screen the first time.
        bool centred = false;
        // Builds the top-level window for a value (invalid when opened
        // without one). Returning nullptr opens nothing.
        std::function<QWidget*(const QVariant& value)> make;
        // What tells two values apart; by default the value's text.
        std::function<QString(const QVariant& value)> valueKey;
    };

    static WindowRegistry& shared();
    explicit WindowRegistry(QObject* parent = nullptr);

    void declare(Scene scene);
    [[nodiscard]] bool isDeclared(const QString& id) const;

    // Opens the window of scene `id` for `value`, or shows and raises the one
    // open for it. nullptr when the scene is not declared or made nothing.
    QWidget* open(const QString& id, const QVariant& value = {});
    // The window open for `value`, if any.
    [[nodiscard]] QWidget* find(const QString& id, const QVariant& value = {}) const;
    // Closes the window open for `value`, if any.
    void dismiss(const QString& id, const QVariant& value = {});
    // Every window open for the scene.
    [[nodiscard]] QList<QWidget*> windows(const QString& id) const;

    // Shows a window and brings it forward, restoring it from minimised.
    static void raise(QWidget* window);

signals:
    void windowOpened(const QString& id, QWidget* window);

private:
    [[nodiscard]] QString keyOf(const Scene& scene, const QVariant& value) const;
    void prepare(const Scene& scene, QWidget* window);

    QHash<QString, Scene> m_scenes;
    QHash<QString, QHash<QString, QPointer<QWidget>>> m_open;
};
