#pragma once

#include <QObject>
#include <QUuid>

#include <optional>

// The workspace whose window was last key. Kept while other windows are in
// front, and not cleared when that window closes: readers look the
// identifier up in the registry, which then no longer finds it. Main thread only.
class CurrentWorkspace : public QObject {
    Q_OBJECT
public:
    static CurrentWorkspace& shared();
    explicit CurrentWorkspace(QObject* parent = nullptr);

    [[nodiscard]] const std::optional<QUuid>& id() const { return m_id; }
    // Stores the value; notifies only when it differs from the one held.
    void setId(const std::optional<QUuid>& id);

signals:
    void idChanged();

private:
    std::optional<QUuid> m_id;
};
