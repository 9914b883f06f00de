#pragma once

// A file as the file system knows it, whatever its name: the same file keeps it through a rename, and
// a file made later in its place has another (a new file may be given a number the system freed, but
// not with the content and time of the one it replaced).

#include <QtGlobal>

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
        return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec)};
    }
};
