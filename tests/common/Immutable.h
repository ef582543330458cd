#pragma once
// Makes a file or folder unchangeable for as long as the guard lives: write permission off and, where the
// file system allows it, the immutable flag on (root ignores permissions, not that flag).
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedral::test {

class Immutable {
public:
    explicit Immutable(const QString& path) : path_(QFile::encodeName(path))
    {
        struct stat st;
        if (::stat(path_.constData(), &st) != 0)
            return;
        mode_ = st.st_mode & 07777;
        ::chmod(path_.constData(), mode_ & ~0222);
        flagged_ = setFlag(true);
        // Unchangeable when a new entry (folder) or a write (file) is refused.
        if (S_ISDIR(st.st_mode)) {
            const QByteArray probe = path_ + "/.probe";
            const int fd = ::open(probe.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
            active_ = fd < 0;
            if (fd >= 0) {
                ::close(fd);
                ::unlink(probe.constData());
            }
        } else {
            const int fd = ::open(path_.constData(), O_WRONLY | O_APPEND);
            active_ = fd < 0;
            if (fd >= 0)
                ::close(fd);
        }
    }
    ~Immutable()
    {
        if (flagged_)
            setFlag(false);
        if (mode_)
            ::chmod(path_.constData(), mode_);
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool active() const { return active_; }

private:
    bool setFlag(bool on)
    {
        const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    QByteArray path_;
    mode_t mode_ = 0;
    bool flagged_ = false;
    bool active_ = false;
};

} // namespace vedral::test
