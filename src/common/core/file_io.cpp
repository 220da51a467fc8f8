/*
 * Writes files so that a crash leaves either the old or the new content whole. writeFileAtomically
 * creates a hidden temporary file with mkstemp in the target's folder and gives it its permission
 * bits. It writes and fsyncs the file, renames it over the target and then calls syncFolder so the
 * rename itself reaches the disk. Each failure becomes a Result failure built by fileErrorText
 * from the errno saved at the failing step.
 */
#include "common/core/file_io.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

QString fileErrorText(const QString& what, const QString& path, int error)
{
    return what + u": "_s + path + u" ("_s + QString::fromLocal8Bit(std::strerror(error)) + u')';
}

Result<> syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(fileErrorText(u"A mappa nem nyitható meg"_s, folder, errno));
    const int rc = ::fsync(fd);
    // errno is saved before close, which may overwrite it.
    const int error = errno;
    ::close(fd);
    if (rc != 0)
        return std::unexpected(fileErrorText(u"A mappa nem írható lemezre"_s, folder, error));
    return {};
}

namespace {

bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    // write may take fewer bytes than asked, so it is repeated until all are written. An
    // interrupted call is retried, and any other error returns false with errno left set.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

mode_t modeForNewFile(const QString& path, int newFileMode)
{
    struct stat st {};
    // An existing file's bits, including setuid, setgid and sticky, are carried over to the
    // replacement.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return st.st_mode & 07777;
    // umask can only be read by setting it, so it is set to 0 and restored at once. For example,
    // with umask 022, kFileModeByUmask gives 0644 and 0640 stays 0640.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return (newFileMode == kFileModeByUmask ? 0666 : mode_t(newFileMode)) & ~mask;
}

} // namespace

Result<> writeFileAtomically(const QString& path, const QByteArray& data, int newFileMode)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    // The temporary file sits in the same folder so that rename stays on one file system. mkstemp
    // replaces the XXXXXX in place, which is why the buffer is writable.
    QByteArray temporary = QFile::encodeName(folder + u"/."_s + info.fileName() + u".XXXXXX"_s);
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return std::unexpected(fileErrorText(u"A fájl nem írható"_s, path, errno));
    ::fchmod(fd, modeForNewFile(path, newFileMode));
    const bool written = writeAll(fd, data) && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!written || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        // After a failed write or fsync the saved error is used; after a failed rename, errno is
        // rename's own.
        const int failure = written ? errno : error;
        ::unlink(temporary.constData());
        return std::unexpected(fileErrorText(u"A fájl nem írható"_s, path, failure));
    }
    return syncFolder(folder);
}
