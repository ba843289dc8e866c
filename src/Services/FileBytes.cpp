#include "Services/FileBytes.h"

#include "Platform/FileNames.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool readRegularFileAt(int directory, const char* name, qint64 limit, QByteArray& into)
{
    into.resize(0);
    // Non-blocking, so that a pipe swapped in after a check cannot hold the open.
    const int fd = ::openat(directory, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit)
        return false;
    // Straight into one array of the file's size: QFile reads a small file
    // through a buffer of its own, which costs more than the read when
    // thousands of files are read. One byte past the size, so a file that
    // grew past the limit meanwhile is refused.
    const qint64 wanted = std::min<qint64>(st.st_size, limit) + 1;
    into.resize(qsizetype(wanted));
    qint64 got = 0;
    while (got < wanted) {
        const ssize_t n = ::read(fd, into.data() + got, size_t(wanted - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0)
                got = -1;
            break;
        }
        got += n;
        // A plain file reads short only at its end: no second call to be told so.
        if (n < wanted - (got - n))
            break;
    }
    if (got < 0 || got > limit) {
        into.resize(0);
        return false;
    }
    into.resize(qsizetype(got));
    return true;
}

bool readRegularFileInto(const QString& path, qint64 limit, QByteArray& into)
{
    return readRegularFileAt(AT_FDCWD, FileNames::native(path).constData(), limit, into);
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 limit)
{
    QByteArray bytes;
    if (!readRegularFileInto(path, limit, bytes))
        return std::nullopt;
    return bytes;
}
