/*
 * Appends records to a file through POSIX calls and moves, syncs and reads files around it, with
 * every step first asking a hook that a test can install. The hook returns an errno to make a step
 * fail or 0 to let it run, so all failure paths can be reached without a real crash or full disk.
 * WorkingFile holds one descriptor between open() and close(). append() remembers the file's size
 * before writing so that a failed write or sync can be cut back to it. moveToFreeName tries
 * candidate names in order and refuses to overwrite, and readFileEnd reads the tail of a file with
 * pread.
 */
#include "collector/core/working_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A function-local static is built on first use, so the hook exists whichever file's code calls it
// first.
FaultHook& faultHook()
{
    static FaultHook hook;
    return hook;
}

// The POSIX calls take the path in the local 8-bit file name encoding, not as a QString.
QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

Result<> failure(const QString& what, const QString& path, int error)
{
    return std::unexpected(fileErrorText(what, path, error));
}

} // namespace

void setFaultHook(FaultHook hook)
{
    faultHook() = std::move(hook);
}

int injectedFault(FileStep step, const QString& path)
{
    // With no hook installed every step runs for real.
    return faultHook() ? faultHook()(step, path) : 0;
}

WorkingFile::WorkingFile(QString path, bool durable) : m_path(std::move(path)), m_durable(durable) {}

WorkingFile::~WorkingFile()
{
    close();
}

Result<> WorkingFile::open()
{
    if (isOpen())
        return {};
    // Checked before ::open, because O_CREAT makes the file exist afterwards; it decides whether a
    // test sees the step as Open or Create.
    const bool existed = QFileInfo::exists(m_path);
    if (const int error = injectedFault(existed ? FileStep::Open : FileStep::Create, m_path))
        return failure(u"A fájl nem nyitható meg"_s, m_path, error);
    // O_APPEND makes each write land at the current end; O_CLOEXEC keeps the descriptor out of
    // child processes.
    m_fd = ::open(nativePath(m_path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                  kOwnerAndGroupFileMode);
    if (m_fd < 0)
        return failure(u"A fájl nem nyitható meg"_s, m_path, errno);
    if (!m_durable)
        return {};
    // Whether or not this run created the file: an earlier run may have died
    // before the name was durable, and every record written now would go
    // with the name in a power cut.
    return syncFolderStep(QFileInfo(m_path).absolutePath());
}

Result<> WorkingFile::append(const QByteArray& bytes)
{
    if (!isOpen())
        return failure(u"A fájl nincs megnyitva"_s, m_path, EBADF);
    // The size before writing is what a failed append cuts the file back to.
    struct stat before {};
    if (::fstat(m_fd, &before) != 0)
        return failure(u"A fájl nem írható"_s, m_path, errno);

    // An injected write fault skips the loop entirely, yet still goes through the truncate below,
    // which leaves the file unchanged.
    int error = injectedFault(FileStep::Write, m_path);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (!error && left > 0) {
        // write may take fewer bytes than asked: with 100 bytes left and 60 written, the next turn
        // writes the remaining 40 from p.
        const ssize_t n = ::write(m_fd, p, size_t(left));
        // Interrupted by a signal before any byte was written: the same write is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            break;
        }
        p += n;
        left -= n;
    }
    // Synced only after every byte is written, so a sync failure also rolls back the whole line.
    if (!error && m_durable) {
        error = injectedFault(FileStep::Sync, m_path);
        if (!error && ::fdatasync(m_fd) != 0)
            error = errno;
    }
    if (error) {
        // Take back whatever part of the line did get written.
        if (::ftruncate(m_fd, before.st_size) != 0) {
            // Nothing more can be done here; the next append reports again.
        }
        return failure(u"A fájl nem írható"_s, m_path, error);
    }
    return {};
}

Result<> WorkingFile::truncate(qint64 size)
{
    if (!isOpen())
        return failure(u"A fájl nincs megnyitva"_s, m_path, EBADF);
    // The cut is made durable only when the ftruncate itself succeeded.
    int error = injectedFault(FileStep::Truncate, m_path);
    if (!error && ::ftruncate(m_fd, off_t(size)) != 0)
        error = errno;
    if (!error && m_durable && ::fdatasync(m_fd) != 0)
        error = errno;
    if (error)
        return failure(u"A fájl nem írható"_s, m_path, error);
    return {};
}

void WorkingFile::close()
{
    if (!isOpen())
        return;
    ::close(m_fd);
    m_fd = -1;
}

void WorkingFile::abandon()
{
    close();
}

Result<QString> moveToFreeName(const QString& from, const std::function<QString(int)>& names)
{
    // No upper bound on i: the loop ends only when a name is taken or a step fails with something
    // other than EEXIST. Example: names(0) exists and names(1) is free, so names(1) is returned.
    for (int i = 0;; ++i) {
        const QString to = names(i);
        if (QFileInfo::exists(to))
            continue;
        // The hook is asked with the target name, not the source.
        int error = injectedFault(FileStep::Rename, to);
        // Never replace a dated file that appeared since the check above.
        if (!error && ::renameat2(AT_FDCWD, nativePath(from).constData(), AT_FDCWD,
                                  nativePath(to).constData(), RENAME_NOREPLACE) != 0) {
            error = errno;
            // A file system that cannot refuse to replace: the name was free a moment ago.
            if (error == EINVAL)
                error = ::rename(nativePath(from).constData(), nativePath(to).constData()) == 0 ? 0 : errno;
        }
        // Another file took this name between the exists check and the rename, so the next index
        // is tried.
        if (error == EEXIST)
            continue;
        if (error)
            return std::unexpected(fileErrorText(u"A fájl nem nevezhető át"_s, from, error));
        return to;
    }
}

Result<> syncFolderStep(const QString& folder)
{
    if (const int error = injectedFault(FileStep::SyncFolder, folder))
        return failure(u"A mappa nem írható lemezre"_s, folder, error);
    return syncFolder(folder);
}

Result<FileEnd> readFileEnd(const QString& path, qint64 maxBytes)
{
    FileEnd end;
    // O_NONBLOCK keeps the open from waiting when the path is a FIFO with no writer.
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A missing file gives an empty FileEnd: size 0 and a null lastWritten.
        if (errno == ENOENT)
            return end;
        return std::unexpected(fileErrorText(u"A fájl nem olvasható"_s, path, errno));
    }
    struct stat st {};
    int error = ::fstat(fd, &st) == 0 ? 0 : errno;
    // A device or folder leaves end empty but still returns success.
    if (!error && S_ISREG(st.st_mode)) {
        end.size = st.st_size;
        // Only whole seconds are kept; the nanoseconds of the modification time are dropped.
        end.lastWritten = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
        // Example: size 1000 and maxBytes 256 give from 744 and 256 bytes read; size 100 gives
        // from 0 and all 100 bytes.
        const qint64 from = std::max<qint64>(0, end.size - maxBytes);
        end.bytes.resize(end.size - from);
        qint64 done = 0;
        while (!error && done < end.bytes.size()) {
            const ssize_t n =
                ::pread(fd, end.bytes.data() + done, size_t(end.bytes.size() - done), off_t(from + done));
            if (n < 0 && errno == EINTR)
                continue;
            // A read of 0 bytes before the buffer is full means the file got shorter meanwhile; it
            // is reported as EIO.
            if (n <= 0)
                error = n < 0 ? errno : EIO;
            else
                done += n;
        }
    }
    ::close(fd);
    if (error)
        return std::unexpected(fileErrorText(u"A fájl nem olvasható"_s, path, error));
    return end;
}
