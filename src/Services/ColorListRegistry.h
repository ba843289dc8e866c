#pragma once

#include "Services/ColorList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The colour lists attached to the shared colour panel of this process: the
// lists written or put back while it runs. Together with the files of the
// Colors folder they are what the palette store reports as available colour
// lists. Main thread only.
class ColorListRegistry {
public:
    static ColorListRegistry& shared();

    // Names of the attached lists, in the order they were attached.
    [[nodiscard]] QStringList names() const;
    // The first attached list with exactly this name.
    [[nodiscard]] std::optional<ColorList> find(const QString& name) const;
    // Attaches a list; one already attached under the same name is replaced.
    void attach(const ColorList& list);
    void detach(const QString& name);
    void clear();

private:
    QList<ColorList> m_lists;
};
