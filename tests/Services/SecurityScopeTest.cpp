/*
 * Tests folder bookmarks: making them, resolving them to a path, renewing stale ones and granting
 * a colours folder. SecurityScope keeps its memo, started accesses and grant between calls, so the
 * fixture resets it around each test and installs a CountingPlatform. That platform passes
 * resolving on to the default one while counting it, and answers access requests itself. Tests
 * rename or delete real temporary folders, then move the clock by hand past the memo so that the
 * next resolve looks at the disk again.
 */
#include "Services/SecurityScope.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A platform that counts its calls and runs on a hand-set clock.
struct CountingPlatform {
    // In seconds. Tests add to it, so no test has to wait.
    double clock = 100.0;
    int resolves = 0;
    int starts = 0;
    bool refuseStart = false;
    SecurityScope::Platform base = SecurityScope::defaultPlatform();

    // The lambdas hold a pointer to this object, so changes to clock or refuseStart take effect at
    // once without installing the platform again. The object must therefore outlive its use by
    // SecurityScope. Making bookmarks is left to the default platform.
    SecurityScope::Platform make()
    {
        SecurityScope::Platform p = base;
        p.resolveBookmark = [this](const QByteArray& b) {
            ++resolves;
            return base.resolveBookmark(b);
        };
        p.startAccess = [this](const QString&) {
            ++starts;
            return !refuseStart;
        };
        p.now = [this] { return clock; };
        return p;
    }
};

class SecurityScopeTest : public ::testing::Test {
protected:
    void SetUp() override { SecurityScope::resetForTesting(platform.make()); }
    // Runs before the members are destroyed, so the reset happens while the platform the lambdas
    // point to still exists.
    void TearDown() override { SecurityScope::resetForTesting(); }

    // mkpath also creates parents and succeeds when the folder is already there, so a test may ask
    // for one name repeatedly. The cleaned path is the form compared with resolved paths.
    QString makeFolder(const QString& name)
    {
        const QString path = root.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        return QDir::cleanPath(path);
    }

    QTemporaryDir root;
    CountingPlatform platform;
};

} // namespace

TEST_F(SecurityScopeTest, ResolvesAFolderInPlaceAsFresh)
{
    const QString folder = makeFolder(QStringLiteral("Palettes"));
    const auto bookmark = SecurityScope::bookmark(folder);
    ASSERT_TRUE(bookmark);
    const auto resolved = SecurityScope::resolve(*bookmark);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, folder);
    EXPECT_FALSE(resolved->stale);
    // A fresh bookmark has nothing to renew, so the result is empty.
    EXPECT_FALSE(SecurityScope::refreshed(*bookmark));
}

TEST_F(SecurityScopeTest, MemoLastsTwoSeconds)
{
    const QString folder = makeFolder(QStringLiteral("A"));
    const QByteArray bookmark = *SecurityScope::bookmark(folder);
    ASSERT_TRUE(SecurityScope::resolve(bookmark));
    // A rename within the memo window is not seen: the first result stands.
    ASSERT_TRUE(QDir().rename(folder, root.filePath(QStringLiteral("B"))));
    // The clock goes from 100.0 to 100.5 and then to 102.0. These values are exact in binary, so
    // the second step lands precisely on the two-second edge, where the memo no longer counts.
    platform.clock += 0.5;
    auto again = SecurityScope::resolve(bookmark);
    EXPECT_EQ(platform.resolves, 1);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->path, folder);
    EXPECT_FALSE(again->stale);

    platform.clock += 1.5; // 2.0 s after the first resolution: asked again
    again = SecurityScope::resolve(bookmark);
    EXPECT_EQ(platform.resolves, 2);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->path, root.filePath(QStringLiteral("B")));
    EXPECT_TRUE(again->stale);
}

TEST_F(SecurityScopeTest, AccessStartsOncePerPathAndRetriesAfterRefusal)
{
    // Two different bookmarks of one folder: one made before a rename, one after.
    const QString before = makeFolder(QStringLiteral("Shared"));
    const QByteArray first = *SecurityScope::bookmark(before);
    const QString folder = root.filePath(QStringLiteral("Shared 2"));
    ASSERT_TRUE(QDir().rename(before, folder));
    const QByteArray second = *SecurityScope::bookmark(folder);
    // Guards the test: with equal bookmarks the memo could hide the second resolution, and starts
    // would prove nothing about paths.
    ASSERT_NE(first, second);

    platform.refuseStart = true;
    SecurityScope::resolve(first);
    EXPECT_EQ(platform.starts, 1);
    platform.refuseStart = false;
    // Past the memo, so the platform is really asked again.
    platform.clock += 5;
    SecurityScope::resolve(first); // the refused start is tried again
    EXPECT_EQ(platform.starts, 2);
    SecurityScope::resolve(second); // same folder: already started
    platform.clock += 5;
    SecurityScope::resolve(first);
    EXPECT_EQ(platform.starts, 2);
    // Three resolutions of the first bookmark and one of the second. The second reached the
    // platform with no clock step before it, so the memo is kept by bookmark, while started access
    // is kept by path.
    EXPECT_EQ(platform.resolves, 4);
}

TEST_F(SecurityScopeTest, MovedFolderIsFoundAndRenewed)
{
    struct Case {
        const char* name;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"renamed in place", "Old", "New"},
        {"moved into a sibling", "Loose", "Archive/Loose"},
        {"moved one level up", "Deep/Inner", "Inner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString from = makeFolder(QString::fromUtf8(c.from));
        // The target's parent must exist before the rename into Archive/Loose; the other two cases
        // do not need it.
        makeFolder(QStringLiteral("Archive"));
        const QByteArray bookmark = *SecurityScope::bookmark(from);
        const QString to = root.filePath(QString::fromUtf8(c.to));
        ASSERT_TRUE(QDir().rename(from, to));
        platform.clock += 10;
        const auto resolved = SecurityScope::resolve(bookmark);
        ASSERT_TRUE(resolved);
        EXPECT_EQ(resolved->path, QDir::cleanPath(to));
        EXPECT_TRUE(resolved->stale);

        // Renewing gives a bookmark for the new place, which then resolves there as fresh.
        const auto renewed = SecurityScope::refreshed(bookmark);
        ASSERT_TRUE(renewed);
        platform.clock += 10;
        const auto again = SecurityScope::resolve(*renewed);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->path, QDir::cleanPath(to));
        EXPECT_FALSE(again->stale);
    }
}

TEST_F(SecurityScopeTest, ReplacedFolderIsStaleAndDeletedFolderResolvesToNothing)
{
    const QString folder = makeFolder(QStringLiteral("Swap"));
    const QByteArray bookmark = *SecurityScope::bookmark(folder);
    ASSERT_TRUE(SecurityScope::resolve(bookmark));

    // Deleted: nothing, and the earlier memo entry stays as it was.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    platform.clock += 10;
    EXPECT_FALSE(SecurityScope::resolve(bookmark));
    // The failed attempt was a real second request, not an answer from the memo.
    EXPECT_EQ(platform.resolves, 2);

    // A new folder at the same path is another folder: stale, at the path. (The
    // old one is removed only after the new one exists, so its inode is not reused.)
    const QString other = makeFolder(QStringLiteral("Other"));
    const QByteArray otherBookmark = *SecurityScope::bookmark(other);
    makeFolder(QStringLiteral("Swap"));
    ASSERT_TRUE(QDir(other).removeRecursively());
    platform.clock += 10;
    // This folder is gone and nothing has taken its path, so there is nothing to fall back on,
    // unlike Swap below.
    EXPECT_FALSE(SecurityScope::resolve(otherBookmark));
    platform.clock += 10;
    const auto resolved = SecurityScope::resolve(bookmark);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, folder);
    EXPECT_TRUE(resolved->stale);
}

TEST_F(SecurityScopeTest, MalformedBookmarksResolveToNothing)
{
    // After the empty and non-JSON input, each object breaks one rule: a relative path, a device
    // given as a number and not a string, a device with trailing text, and a marker other than 1.
    // The last entry needs its explicit length because it begins with a zero byte.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("not json"),
        QByteArray(R"({"tavelo-bookmark":1,"path":"relative","device":"1","inode":"2"})"),
        QByteArray(R"({"tavelo-bookmark":1,"path":"/tmp","device":1,"inode":"2"})"),
        QByteArray(R"({"tavelo-bookmark":1,"path":"/tmp","device":"1x","inode":"2"})"),
        QByteArray(R"({"tavelo-bookmark":2,"path":"/tmp","device":"1","inode":"2"})"),
        QByteArray("\x00\xff\x10", 3),
    };
    for (const QByteArray& bytes : cases) {
        EXPECT_FALSE(SecurityScope::resolve(bytes)) << bytes.toStdString();
        EXPECT_FALSE(SecurityScope::refreshed(bytes));
    }
    // A folder that does not exist gives no bookmark at all.
    EXPECT_FALSE(SecurityScope::bookmark(root.filePath(QStringLiteral("missing"))));
}

TEST_F(SecurityScopeTest, SandboxSwitchIsThePresenceOfTheVariable)
{
    ::unsetenv("APP_SANDBOX_CONTAINER_ID");
    // Cleared beforehand, since the environment running the tests may have set the variable.
    EXPECT_FALSE(SecurityScope::isSandboxed());
    ::setenv("APP_SANDBOX_CONTAINER_ID", "", 1);
    // An empty value counts as well: being set is what matters.
    EXPECT_TRUE(SecurityScope::isSandboxed());
    ::unsetenv("APP_SANDBOX_CONTAINER_ID");
}

TEST_F(SecurityScopeTest, AdoptingAColorsFolderBookmarkGrantsAndRenewsOnce)
{
    EXPECT_FALSE(SecurityScope::adoptColorsFolderBookmark(std::nullopt));
    EXPECT_FALSE(SecurityScope::granted());

    const QString folder = makeFolder(QStringLiteral("Colors"));
    const QByteArray bookmark = *SecurityScope::bookmark(folder);
    // A fresh bookmark comes back unchanged, so a caller can store whatever is returned.
    EXPECT_EQ(SecurityScope::adoptColorsFolderBookmark(bookmark), bookmark);
    EXPECT_EQ(SecurityScope::granted(), folder);

    // Moved: the renewal is kept and the grant follows the folder.
    const QString moved = root.filePath(QStringLiteral("Colours"));
    ASSERT_TRUE(QDir().rename(folder, moved));
    platform.clock += 10;
    const auto kept = SecurityScope::adoptColorsFolderBookmark(bookmark);
    ASSERT_TRUE(kept);
    EXPECT_NE(*kept, bookmark);
    EXPECT_EQ(SecurityScope::granted(), moved);

    // A platform whose bookmarks always read stale renews once and stops.
    int made = 0;
    // These lambdas refer to locals of this test, so this platform has to be replaced before the
    // test ends; the later reset does that.
    SecurityScope::Platform stubborn = platform.make();
    stubborn.resolveBookmark = [&](const QByteArray&) {
        return std::optional<SecurityScope::Resolved>({moved, true});
    };
    stubborn.makeBookmark = [&](const QString&) {
        ++made;
        return std::optional<QByteArray>(QByteArray("renewal ") + QByteArray::number(made));
    };
    SecurityScope::resetForTesting(stubborn);
    // The old bookmark reads stale and is renewed once. The renewal would read stale too, but made
    // stays at 1, so adopting does not loop.
    EXPECT_EQ(SecurityScope::adoptColorsFolderBookmark(QByteArray("old")), QByteArray("renewal 1"));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(SecurityScope::granted(), moved);

    // Unresolvable: the bookmark is kept, the grant cleared.
    SecurityScope::resetForTesting(platform.make());
    // Sets a grant by hand first; otherwise its absence afterwards would not show that adopting
    // cleared it.
    SecurityScope::setGranted(folder);
    EXPECT_EQ(SecurityScope::adoptColorsFolderBookmark(QByteArray("junk")), QByteArray("junk"));
    EXPECT_FALSE(SecurityScope::granted());
}
