#pragma once

#include <QHash>
#include <QString>

// The save version of every palette source saved in this process, by source
// key (a file's path, or "list:" and a colour-list name). A source nobody has
// saved is at version 0. Kept in memory only; main thread only. The workspace
// registry may hold the one instance; until then it lives here.
class SaveVersions {
public:
    static SaveVersions& shared();

    [[nodiscard]] qint64 version(const QString& key) const { return m_versions.value(key, 0); }
    void setVersion(const QString& key, qint64 version) { m_versions.insert(key, version); }
    // Forgets every version (tests).
    void clear() { m_versions.clear(); }

private:
    QHash<QString, qint64> m_versions;
};
