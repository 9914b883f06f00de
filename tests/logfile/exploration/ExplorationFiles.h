#pragma once

// The files of an exploration's run, kept and put back exactly, and the program run as a user runs it.
//
// A kill of the program is played by keeping every file under the run's folder at that moment (bytes,
// modes, modification times, links as links) and putting them back once the event is over: the files
// are then what a new process of the program would find. Bytes are kept, not second names of the
// files, since the handheld appends to its files in place.
//
// The program runs without the superuser's rights to pass over permissions, so that a folder made
// read-only is read-only to it; the walk keeps them to keep and put back the files.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Exploration {

// The superuser's rights to pass over a file's permissions. Each thread has its own: the threads of the
// program (and the processes they fork) have none at all, not even permitted ones, so that access(2),
// which answers for a superuser by the permitted rights, tells them the truth as it does any user; one
// thread of the walk's own, started before they went, keeps them to keep and put back every file,
// whatever its permissions. Where the tests do not run as the superuser there are none to keep.
class KeptRights
{
public:
    // Runs `work` on the thread that keeps the rights, and waits for it.
    static void Run(const std::function<void()>& work) { Instance().Do(work); }
    // The calling thread gives up the rights for good; the thread that keeps them is started first.
    static void GiveUpHere()
    {
        Instance();
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return;
        const quint32 rights = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH) | (1U << CAP_FOWNER);
        data[0].effective &= ~rights;
        data[0].permitted &= ~rights;
        data[0].inheritable &= ~rights;
        ::syscall(SYS_capset, &header, data);
    }

private:
    static KeptRights& Instance()
    {
        static KeptRights kept;
        return kept;
    }
    KeptRights() : worker_([this] { Loop(); }) {}
    ~KeptRights()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }
    void Do(const std::function<void()>& work)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = &work;
        wake_.notify_all();
        wake_.wait(lock, [this] { return job_ == nullptr; });
    }
    void Loop()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || job_ != nullptr; });
            if (stop_)
                return;
            (*job_)();
            job_ = nullptr;
            wake_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    const std::function<void()>* job_ = nullptr;
    bool stop_ = false;
    std::thread worker_;
};

struct FileCopy
{
    enum class Kind { File, Folder, Link } kind = Kind::File;
    QByteArray bytes; // a file's contents, a link's target
    mode_t mode = 0;
    struct timespec modified
    {
    };
};
// By the path's bytes under the run's folder; a folder comes before what it holds.
using Snapshot = std::map<std::string, FileCopy>;

inline QByteArray FileBytes(const std::filesystem::path& path)
{
    QByteArray bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        bytes.append(buffer, qsizetype(got));
    }
    ::close(fd);
    return bytes;
}

inline Snapshot TakeSnapshot(const QString& root)
{
    namespace fs = std::filesystem;
    Snapshot snap;
    const fs::path base(QFile::encodeName(root).toStdString());
    for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator(); ++it) {
        struct stat st
        {
        };
        if (::lstat(it->path().c_str(), &st) != 0)
            continue;
        FileCopy copy;
        copy.mode = st.st_mode & 07777;
        copy.modified = st.st_mtim;
        if (S_ISLNK(st.st_mode)) {
            copy.kind = FileCopy::Kind::Link;
            copy.bytes = QByteArray::fromStdString(fs::read_symlink(it->path()).native());
        } else if (S_ISDIR(st.st_mode)) {
            copy.kind = FileCopy::Kind::Folder;
        } else {
            copy.bytes = FileBytes(it->path());
        }
        snap[it->path().lexically_relative(base).native()] = copy;
    }
    return snap;
}

// The files put back as they were kept. A folder that is still a folder stays the folder it is, as a
// kill leaves it: the program knows a folder by its device and inode, not only by its path. Every
// other thing under the run's folder goes, and what was kept is made anew.
inline void PutBack(const QString& root, const Snapshot& snap)
{
    namespace fs = std::filesystem;
    const fs::path base(QFile::encodeName(root).toStdString());
    std::vector<fs::path> there;
    for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator(); ++it)
        there.push_back(it->path());
    // Deepest first: what a folder holds comes after it in the listing.
    for (auto it = there.rbegin(); it != there.rend(); ++it) {
        struct stat st
        {
        };
        if (::lstat(it->c_str(), &st) != 0)
            continue;
        const auto kept = snap.find(it->lexically_relative(base).native());
        if (kept == snap.end() || kept->second.kind != FileCopy::Kind::Folder || !S_ISDIR(st.st_mode))
            fs::remove_all(*it);
    }
    for (const auto& [rel, copy] : snap) {
        const fs::path p = base / rel;
        if (copy.kind == FileCopy::Kind::Link) {
            (void)::symlink(copy.bytes.constData(), p.c_str());
        } else if (copy.kind == FileCopy::Kind::Folder) {
            ::mkdir(p.c_str(), 0700);
        } else {
            const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) {
                (void)!::write(fd, copy.bytes.constData(), size_t(copy.bytes.size()));
                ::fchmod(fd, copy.mode);
                const struct timespec times[2] = {copy.modified, copy.modified};
                ::futimens(fd, times);
                ::close(fd);
            }
        }
    }
    // The folders' modes and times last, deepest first, once nothing more is made in them.
    for (auto it = snap.rbegin(); it != snap.rend(); ++it) {
        if (it->second.kind != FileCopy::Kind::Folder)
            continue;
        const fs::path p = base / it->first;
        ::chmod(p.c_str(), it->second.mode);
        const struct timespec times[2] = {it->second.modified, it->second.modified};
        ::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
}

// A file written as other programs write theirs: anew, and renamed into place.
inline void ReplaceFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray temporary = QFile::encodeName(path) + ".writing";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    (void)!::write(fd, bytes.constData(), size_t(bytes.size()));
    ::close(fd);
    ::rename(temporary.constData(), QFile::encodeName(path).constData());
}

// Bytes added at the end of a file, in place, as the handheld adds to the file it has open.
inline void AppendInPlace(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    (void)!::write(fd, bytes.constData(), size_t(bytes.size()));
    ::close(fd);
}

} // namespace Exploration
