#pragma once

// Another copy of the program holding a lock of the handheld exchange: a process of its own, forked
// from the test, that takes the lock, says so, and keeps it until it is stopped. It locks a file open
// for writing, as the program does (a network file system gives an exclusive lock on no other).

#include <QFile>
#include <QString>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace LogFileTest {

class LockHolder
{
public:
    explicit LockHolder(const QString& lockPath)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        // Nothing that allocates runs in the forked process: another thread may have held the
        // allocator's lock at the fork.
        const QByteArray path = QFile::encodeName(lockPath);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            const char held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char held = 'n';
        held_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~LockHolder() { Stop(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool Held() const { return held_; }
    void Stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

} // namespace LogFileTest
