#include "Services/FileBytes.h"

#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

std::optional<QByteArray> readRegularFile(const QString& path, qint64 limit)
{
    QFile file(path);
    // Non-blocking, so that a pipe swapped in after a check cannot hold the open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    if (st.st_size > limit)
        return std::nullopt;
    // One byte past the size, so a file that grew past the limit meanwhile is refused.
    const QByteArray bytes = file.read(std::min<qint64>(st.st_size, limit) + 1);
    if (bytes.size() > limit || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}
