/*
 * Builds small palette files in memory, puts them on disk and resets the process-wide state the
 * store reads: attached lists, names trashed this session, the sandbox grant and the callbacks. A
 * test usually hands a builder's bytes to write(), under the fixture's colors or tree path, and
 * then queries PaletteStore. Because that state outlives a single test, the fixture clears it
 * before the test body runs.
 */
#pragma once

// What the palette store's tests share: palette files of each format, a
// wait for the store's passes, and a fixture with an empty Colors folder.

#include "Services/PaletteStore.h"

#include "Model/ColorNames.h"
#include "Services/ColorList.h"
#include "Services/ColorListRegistry.h"
#include "Services/PaletteCache.h"
#include "Services/SecurityScope.h"

#include "PaletteBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <QThread>

#include <cmath>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

// Named: the store's tests lie in files that may compile apart, and each
// suite has the one fixture class.
namespace paletteStore {

using Entry = PaletteStore::Entry;

inline void write(const QString& path, const QByteArray& bytes)
{
    // Missing parent folders are made first, so tests can name nested paths directly. The ASSERT
    // below leaves only this helper: the calling test carries on with the failure recorded.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray gpl(int count)
{
    QByteArray out("GIMP Palette\nName: Test\n#\n");
    for (int i = 0; i < count; ++i)
        out += QByteArray::number(i) + " 20 30 Colour " + QByteArray::number(i) + "\n";
    return out;
}

inline QByteArray ase()
{
    using namespace PaletteBytes;
    return aseHeader(2) + aseColor(QStringLiteral("Red"), "RGB ", {1, 0, 0}) +
           aseColor(QStringLiteral("Blue"), "RGB ", {0, 0, 1});
}

inline QByteArray aco()
{
    using namespace PaletteBytes;
    QByteArray out = acoHeader(1, 1);
    for (std::uint16_t v : {0, 65535, 32768, 0, 0})
        u16(out, v);
    return out;
}

inline QByteArray clr()
{
    ColorList list(QStringLiteral("x"));
    // The list name "x" is never looked for: the store names a system entry after its file, so
    // these bytes in Mine.clr appear as "Mine".
    list.setColor(TvColor(0.1, 0.2, 0.3, 1), QStringLiteral("Slate"));
    return list.data();
}

inline QStringList names(const QList<Entry>& entries)
{
    QStringList out;
    for (const Entry& e : entries)
        out.append(e.name);
    return out;
}

inline void runUntil(const std::function<bool()>& condition, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    // A time-out is silent, so callers must assert their condition afterwards.
    while (!condition() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Every test starts with an empty Colors folder, no grant, no attached list.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::unsetenv("APP_SANDBOX_CONTAINER_ID");
        SecurityScope::resetForTesting();
        ColorListRegistry::shared().clear();
        PaletteStore::trashedThisSession().clear();
        PaletteStore::setFolderChooser({});
        PaletteStore::setColorsFolderBookmarkSink({});
        // Read only after the grant is cleared, because a granted folder replaces the default
        // path.
        colors = PaletteStore::colorsDirectory();
        // A test may leave a plain file at this path, which removeRecursively would not delete.
        QFile::remove(colors);
        QDir(colors).removeRecursively();
        QDir().mkpath(colors);
    }
    void TearDown() override
    {
        ::unsetenv("APP_SANDBOX_CONTAINER_ID");
        SecurityScope::resetForTesting();
        ColorListRegistry::shared().clear();
        PaletteStore::setFolderChooser({});
    }
    static void attach(const QString& name)
    {
        ColorList list(name);
        list.setColor(TvColor(1, 0, 0, 1), QStringLiteral("Red"));
        ColorListRegistry::shared().attach(list);
    }
    PaletteLocation folder(const QString& path)
    {
        PaletteLocation l;
        l.nickname = QFileInfo(path).fileName();
        l.path = path;
        return l;
    }

    QString colors;
    QTemporaryDir tree;
};

} // namespace paletteStore
