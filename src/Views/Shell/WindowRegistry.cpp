#include "Views/Shell/WindowRegistry.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QWidget>

Q_LOGGING_CATEGORY(lcWindows, "app.tavelo.Tavelo.Windows", QtWarningMsg)

WindowRegistry& WindowRegistry::shared()
{
    static auto* instance = new WindowRegistry;
    return *instance;
}

WindowRegistry::WindowRegistry(QObject* parent) : QObject(parent) {}

void WindowRegistry::declare(Scene scene)
{
    const QString id = scene.id;
    m_scenes.insert(id, std::move(scene));
}

bool WindowRegistry::isDeclared(const QString& id) const
{
    return m_scenes.contains(id);
}

QString WindowRegistry::keyOf(const Scene& scene, const QVariant& value) const
{
    if (scene.kind == Kind::single)
        return {};
    return scene.valueKey ? scene.valueKey(value) : value.toString();
}

QWidget* WindowRegistry::find(const QString& id, const QVariant& value) const
{
    const auto scene = m_scenes.constFind(id);
    if (scene == m_scenes.cend())
        return nullptr;
    return m_open.value(id).value(keyOf(*scene, value)).data();
}

QList<QWidget*> WindowRegistry::windows(const QString& id) const
{
    QList<QWidget*> out;
    for (const auto& window : m_open.value(id)) {
        if (window)
            out.append(window.data());
    }
    return out;
}

QWidget* WindowRegistry::open(const QString& id, const QVariant& value)
{
    const auto scene = m_scenes.constFind(id);
    if (scene == m_scenes.cend()) {
        qCInfo(lcWindows, "no window of the kind \"%s\" yet", qUtf8Printable(id));
        return nullptr;
    }
    const QString key = keyOf(*scene, value);
    if (QWidget* window = m_open.value(id).value(key).data()) {
        raise(window);
        return window;
    }
    QWidget* window = scene->make ? scene->make(value) : nullptr;
    if (!window)
        return nullptr;
    prepare(*scene, window);
    m_open[id].insert(key, window);
    // A closed window is deleted; forget it so the value opens a new one.
    connect(window, &QObject::destroyed, this, [this, id, key] {
        auto group = m_open.find(id);
        if (group != m_open.end() && !group->value(key))
            group->remove(key);
    });
    emit windowOpened(id, window);
    raise(window);
    return window;
}

void WindowRegistry::prepare(const Scene& scene, QWidget* window)
{
    if (!scene.title.isEmpty())
        window->setWindowTitle(scene.title);
    window->ensurePolished();
    const QSize content = window->sizeHint().expandedTo(window->minimumSizeHint());
    switch (scene.resizing) {
    case Resizing::contentSize:
        window->setFixedSize(content.isValid() ? content : scene.defaultSize.value_or(QSize(1, 1)));
        break;
    case Resizing::contentMinimum:
        if (window->minimumSizeHint().isValid())
            window->setMinimumSize(window->minimumSize().expandedTo(window->minimumSizeHint()));
        [[fallthrough]];
    case Resizing::automatic:
        if (scene.defaultSize)
            window->resize(scene.defaultSize->expandedTo(window->minimumSize()));
        break;
    }
    if (scene.centred) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
    }
}

void WindowRegistry::dismiss(const QString& id, const QVariant& value)
{
    if (QWidget* window = find(id, value))
        window->close();
}

void WindowRegistry::raise(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}
