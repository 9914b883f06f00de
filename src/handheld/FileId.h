#pragma once

// A file as the file system knows it, whatever its name: the same file keeps it through a rename, and
// a file made later in its place has another (a new file may be given a number the system freed, but
// not with the content and time of the one it replaced).

#include <QtGlobal>

#include <functional>
#include <sys/stat.h>

struct FileId
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch
    bool Known() const { return inode != 0; }
    bool operator==(const FileId&) const = default;

    static FileId Of(const struct stat& st)
    {
        const quint64 number = numberForTests ? numberForTests(quint64(st.st_ino)) : quint64(st.st_ino);
        return {quint64(st.st_dev), number, qint64(st.st_size),
                qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec)};
    }

    // A test instrument, empty in the program: the number the file system gives a file, as one that
    // gives the numbers of removed files to new ones would (never 0).
    static inline std::function<quint64(quint64 number)> numberForTests;
};
