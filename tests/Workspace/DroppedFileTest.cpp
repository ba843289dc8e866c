// Which dropped file a workspace window opens.
#include "WorkspaceFixture.h"

#include "Workspace/DroppedFile.h"
#include "Workspace/PaletteDrag.h"

#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

// Gives each test a temporary folder of its own, which QTemporaryDir deletes when the fixture
// object is destroyed.
class DroppedFileTest : public WorkspaceFixture {
protected:
    QString path(const QString& name) const { return folder.path() + u'/' + name; }
    QTemporaryDir folder;
};

namespace {

// The caller owns the returned data.
QMimeData* dragOf(const QList<QUrl>& urls)
{
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

} // namespace

TEST_F(DroppedFileTest, OnlyLocalFilesItCanOpenAreTaken)
{
    const QString ase = path(QStringLiteral("Sea.ASE"));
    write(ase, "not even an ASE file: the extension decides");
    const QString png = path(QStringLiteral("photo"));
    // The name has no extension to take the format from, so it has to be passed.
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(png, "PNG"));
    const QString pdf = path(QStringLiteral("page.pdf"));
    write(pdf, "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    const QString text = path(QStringLiteral("notes.txt"));
    write(text, "hello\n");
    // From here on this name hides the fixture's temporary folder, but path() still reads the
    // member.
    const QString folder = path(QStringLiteral("pictures.png"));
    QDir().mkpath(folder);
    QDir().mkpath(PaletteDrag::folderPath());
    // The extension is one for palettes, so only the place of the file can be the reason to refuse
    // it.
    const QString own = PaletteDrag::folderPath() + QStringLiteral("/Dragged.gpl");
    write(own, "GIMP Palette\n");
    // A name that is not UTF-8, as a file manager drags it ("%FF%FE").
    const QByteArray odd = QFile::encodeName(path(QStringLiteral("bad"))) + "\xff\xfename.gpl";
    // The system call takes the name as raw bytes, with no conversion through QString. O_EXCL
    // makes the open fail if the name already exists.
    const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // Runs on every way out of the test, including a failed assertion, and removes the file by the
    // same raw bytes.
    const auto removeOdd = qScopeGuard([&odd] { ::unlink(odd.constData()); });
    // Percent encoding turns the two odd bytes into %FF%FE and leaves the slashes as they are, so
    // the URL holds the exact name in plain ASCII.
    const QUrl oddUrl(QStringLiteral("file://") + QString::fromLatin1(odd.toPercentEncoding("/")));

    struct Case {
        const char* name;
        QList<QUrl> urls;
        bool taken;
    };
    const QUrl file = QUrl::fromLocalFile(ase);
    // Only the first URL counts: a text file in front of an ASE file is refused, while the reverse
    // order is taken.
    const Case cases[] = {
        {"ASE in capitals, by its extension alone", {file}, true},
        {"a PNG by its content, without an extension", {QUrl::fromLocalFile(png)}, true},
        {"a PDF by its type", {QUrl::fromLocalFile(pdf)}, true},
        {"a text file", {QUrl::fromLocalFile(text)}, false},
        {"a folder, whatever its name", {QUrl::fromLocalFile(folder)}, false},
        {"a file that is not there", {QUrl::fromLocalFile(path(QStringLiteral("gone.png")))}, false},
        {"a link a browser drags", {QUrl(QStringLiteral("https://example.com/Sea.ase"))}, false},
        {"a palette this program drags out", {QUrl::fromLocalFile(own)}, false},
        {"a palette named in bytes that are not UTF-8", {oddUrl}, true},
        {"several files: the first decides", {QUrl::fromLocalFile(text), file}, false},
        {"several files: the first is taken", {file, QUrl::fromLocalFile(text)}, true},
        {"no URLs", {}, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QMimeData> data(dragOf(c.urls));
        const auto url = DroppedFile::accepted(*data);
        EXPECT_EQ(url.has_value(), c.taken) << c.name;
        if (url && c.taken) {
            // The URL must come back just as it was dragged, which for the odd name means with its
            // encoded bytes intact.
            EXPECT_EQ(*url, c.urls.front()) << c.name;
        }
    }
}
