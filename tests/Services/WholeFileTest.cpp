/*
 * Checks that WholeFile replaces a file's content as a whole or leaves it as it was. write()
 * returns an empty optional when it succeeds and a message when it doesn't, so ASSERT_FALSE around
 * a write means that it worked. After the writes, the tests also count the files in the folder to
 * find any temporary copy left behind.
 */
#include "Services/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

// An unreadable file and an empty one look the same here, so compare only with content that is not
// empty.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString& path)
{
    // The mask drops the file type and keeps the permission bits. A file that can't be read by
    // stat gives 0.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

TEST(WholeFile, ReplacesTheFileKeepingItsPermissionsAndLinks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Sea.gpl"));
    // The mask belongs to the whole process, so it is set for a known result and put back below. A
    // new file's usual 0666 without 022 is 0644.
    const mode_t mask = ::umask(022);
    ASSERT_FALSE(WholeFile::write(file, "one"));
    EXPECT_EQ(modeOf(file), mode_t(0644)) << "a new file gets the usual permissions";
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_FALSE(WholeFile::write(file, "two"));
    EXPECT_EQ(bytesOf(file), "two");
    EXPECT_EQ(modeOf(file), mode_t(0600)) << "an existing file keeps its own";
    ::umask(mask);

    const QString link = dir.filePath(QStringLiteral("Link.gpl"));
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_FALSE(WholeFile::write(link, "three"));
    // Writing through a link must change its target; a rename over the link itself would have
    // turned it into a plain file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOf(file), "three");
    // Two entries are expected, the file and its link. Hidden files are listed as well, since a
    // temporary copy may have a hidden name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2) << "no copy left";
}

TEST(WholeFile, AFailureLeavesTheFileAndSaysWhy)
{
    QTemporaryDir dir;
    const auto missing = WholeFile::write(dir.filePath(QStringLiteral("No/Such/Sea.gpl")), "x");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->isEmpty());

    // A folder in place of the file: the rename is refused, the folder stays.
    const QString folder = dir.filePath(QStringLiteral("Sea.gpl"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The text is exactly the system's own for the error, in the language in use, so the test asks
    // for it instead of spelling it out.
    EXPECT_EQ(WholeFile::write(folder, "x"), QString::fromLocal8Bit(std::strerror(EISDIR)));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << "no copy left";
}

// A file whose permissions give no write is refused, though its folder lets
// a new copy be renamed over it; the superuser is refused too.
TEST(WholeFile, AReadOnlyFileIsNotReplaced)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Sea.gpl"));
    ASSERT_FALSE(WholeFile::write(file, "one"));
    EXPECT_TRUE(WholeFile::mayReplace(file));
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    EXPECT_FALSE(WholeFile::mayReplace(file));
    EXPECT_EQ(WholeFile::write(file, "two"), QString::fromLocal8Bit(std::strerror(EACCES)));
    EXPECT_EQ(bytesOf(file), "one");
    EXPECT_EQ(modeOf(file), mode_t(0444));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no copy left";
    // A path where nothing exists yet may be written.
    EXPECT_TRUE(WholeFile::mayReplace(dir.filePath(QStringLiteral("New.gpl"))));
}
