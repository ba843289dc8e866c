#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

// Keys a view owns in its own window. They win over the application's
// menu keys there: a press aimed at the view's window is claimed before
// the shortcut map sees it (so a menu key bound to the same combination
// never makes it ambiguous), and the key does its work. Elsewhere the
// menu keys act as usual. Each key answers only while its `applies` holds;
// otherwise the press goes on to the menus. Main thread only.
class WindowKeys final : public QObject {
    Q_OBJECT
public:
    explicit WindowKeys(QWidget* view);
    ~WindowKeys() override;

    void add(const QKeySequence& key, std::function<void()> action, std::function<bool()> applies = {});

    // Whether this view's window claims the key combination `key` now.
    [[nodiscard]] bool claims(const QKeySequence& key) const;
    // The keys this view owns, for tests that look for clashes.
    [[nodiscard]] QList<QKeySequence> keys() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Key {
        QKeySequence key;
        std::function<void()> action;
        std::function<bool()> applies;
    };
    [[nodiscard]] const Key* find(const QKeySequence& key) const;
    [[nodiscard]] bool aimedHere(QObject* receiver) const;

    QPointer<QWidget> m_view;
    std::vector<Key> m_keys;
};
