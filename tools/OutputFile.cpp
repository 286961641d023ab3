#include "tools/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString DirectoryOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// QFileInfo follows links, so a dangling link would look like no file at all; lstat sees the
// link itself, which is what a rename would replace.
bool PathEntryExists(const QByteArray& path, struct stat& entry)
{
    return ::lstat(path.constData(), &entry) == 0;
}

// The temporary file is made private (0600); the picture should get the permissions any new
// file of this user gets.
void GiveUsualPermissions(int fd)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
}

// Moves from onto to, failing with EEXIST when to exists. Some file systems cannot rename
// without replacing; a hard link gives the same guarantee there.
int RenameWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    if (::link(from.constData(), to.constData()) != 0)
        return -1;
    ::unlink(from.constData());
    return 0;
}

}  // namespace

std::optional<QString> CheckOutputTarget(const QString& path, bool overwrite)
{
    const QString directory = DirectoryOf(path);
    const QFileInfo directoryInfo(directory);
    if (!directoryInfo.exists())
        return QStringLiteral("the directory '%1' does not exist").arg(directory);
    if (!directoryInfo.isDir())
        return QStringLiteral("'%1' is not a directory").arg(directory);
    if (::access(QFile::encodeName(directory).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("cannot write in the directory '%1': %2")
            .arg(directory, SystemReason(errno));

    struct stat entry {};
    if (!PathEntryExists(QFile::encodeName(path), entry))
        return std::nullopt;
    if (S_ISDIR(entry.st_mode))
        return QStringLiteral("'%1' is a directory").arg(path);
    if (!overwrite)
        return QStringLiteral("'%1' exists; give --overwrite to replace it").arg(path);
    if (!S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode))
        return QStringLiteral("'%1' is not a regular file; it is not replaced").arg(path);
    return std::nullopt;
}

std::optional<QString> WritePngFile(const QImage& image, const QString& path, bool overwrite)
{
    // In the target's own directory: a rename within one file system is atomic.
    QTemporaryFile temporary(
        QDir(DirectoryOf(path))
            .filePath(QStringLiteral(".%1.XXXXXX").arg(QFileInfo(path).fileName())));
    if (!temporary.open())
        return QStringLiteral("cannot create a temporary file beside '%1': %2")
            .arg(path, temporary.errorString());
    if (!image.save(&temporary, "PNG"))
        return QStringLiteral("cannot encode the picture as PNG");
    if (!temporary.flush() || ::fsync(temporary.handle()) != 0)
        return QStringLiteral("cannot write the picture beside '%1': %2")
            .arg(path, SystemReason(errno));
    GiveUsualPermissions(temporary.handle());
    temporary.close();

    const QByteArray from = QFile::encodeName(temporary.fileName());
    const QByteArray to = QFile::encodeName(path);
    const int renamed = overwrite ? std::rename(from.constData(), to.constData())
                                  : RenameWithoutReplacing(from, to);
    if (renamed != 0) {
        const int reason = errno;
        if (reason == EEXIST)
            return QStringLiteral("'%1' exists; give --overwrite to replace it").arg(path);
        return QStringLiteral("cannot write '%1': %2").arg(path, SystemReason(reason));
    }
    // The name now belongs to the picture; removing "the temporary file" would delete it.
    temporary.setAutoRemove(false);
    return std::nullopt;
}
