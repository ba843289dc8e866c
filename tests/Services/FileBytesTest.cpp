#include "Services/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The bytes come whole up to the limit; anything that is not a plain file of
// at most the limit reads as nothing, and never blocks.
TEST(FileBytes, PlainFilesUpToTheLimitOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray big(70000, 'x');
    for (int i = 0; i < big.size(); i += 97)
        big[i] = char('a' + i % 26);
    writeFileBytes(dir.filePath("big"), big);
    writeFileBytes(dir.filePath("empty"), {});
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    QDir().mkpath(dir.filePath("folder"));
    ASSERT_EQ(::symlink("big", QFile::encodeName(dir.filePath("link")).constData()), 0);

    struct Case {
        const char* name;
        qint64 limit;
        std::optional<QByteArray> expected;
    };
    const Case cases[] = {
        {"big", big.size(), big},
        {"big", big.size() + 1, big},
        {"big", big.size() - 1, std::nullopt},
        {"link", big.size(), big},
        {"empty", 10, QByteArray()},
        {"pipe", 10, std::nullopt},
        {"folder", 10, std::nullopt},
        {"missing", 10, std::nullopt},
    };
    // One buffer through every case, as a reader of many files keeps it:
    // what the last file left in it never shows through.
    QByteArray kept = big;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(c.limit));
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        const auto bytes = readRegularFile(path, c.limit);
        ASSERT_EQ(bytes.has_value(), c.expected.has_value());
        if (bytes) {
            EXPECT_EQ(*bytes, *c.expected);
        }
        EXPECT_EQ(readRegularFileInto(path, c.limit, kept), c.expected.has_value());
        EXPECT_EQ(kept, c.expected.value_or(QByteArray()));
    }
}
