#include "Platform/FileNames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

// Names come back to the bytes they were read from, whether or not they are
// UTF-8; UTF-8 names are Qt's own strings.
TEST(FileNames, NamesKeepTheirBytesBothWays)
{
    const QByteArray cases[] = {
        "plain.gpl",
        "K\xc3\xb6ln \xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x8e\xa8.gpl", // ö, two CJK, an emoji
        "bad\xff\xfename.gpl",
        "\xc3",                      // a sequence cut short at the end
        "\xc0\xaf and \xe0\x80\xaf", // overlong forms of "/"
        "\xed\xa0\x80",              // an encoded surrogate
        "\xf4\x90\x80\x80",          // past U+10FFFF
        "\x80\xbf lone continuations",
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString name = FileNames::decoded(bytes);
        EXPECT_EQ(FileNames::native(name), bytes);
        if (QString::fromUtf8(bytes).toUtf8() == bytes) {
            EXPECT_EQ(name, QString::fromUtf8(bytes));
        }
        EXPECT_EQ(FileNames::shown(name), QString::fromUtf8(bytes)) << "read as Qt reads it";
        const QString path = QStringLiteral("/tmp/") + name;
        EXPECT_EQ(FileNames::localFile(FileNames::url(path)), path);
    }
    EXPECT_EQ(FileNames::url(QStringLiteral("/tmp/K\u00f6ln.gpl")),
              QUrl::fromLocalFile(QStringLiteral("/tmp/K\u00f6ln.gpl")));
}

// A file URL's percent-encoded bytes name the file, as the desktop hands them
// over ("file:///…/bad%FF%FEname.gpl"); other URLs name no local file.
TEST(FileNames, FileUrlsGiveTheirBytes)
{
    const QUrl handed = QUrl::fromUserInput(QStringLiteral("file:///tmp/bad%FF%FEname.gpl"),
                                            QDir::currentPath(), QUrl::AssumeLocalFile);
    EXPECT_EQ(FileNames::native(FileNames::localFile(handed)), QByteArray("/tmp/bad\xff\xfename.gpl"));
    EXPECT_EQ(FileNames::localFile(QUrl(QStringLiteral("file:///tmp/Sea%20Shore.gpl"))),
              QStringLiteral("/tmp/Sea Shore.gpl"));
    EXPECT_EQ(FileNames::localFile(QUrl(QStringLiteral("https://example.org/a.gpl"))), QString());
}

// A file whose name is not UTF-8 is reached by the name decoded here, where
// Qt's own decoding reaches another name.
TEST(FileNames, AFileNamedInOtherBytesIsReached)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.path()) + "/bad\xff\xfename.gpl";
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "GIMP Palette\n", 13), 13);
    ::close(fd);
    const QString name = FileNames::decoded(path);
    EXPECT_FALSE(QFile::exists(QFile::decodeName(path))) << "Qt's decoding names another file";
    EXPECT_EQ(::access(FileNames::native(name).constData(), R_OK), 0);
}
