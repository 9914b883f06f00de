#pragma once

// A file opened for reading or appending only when its name stands for a plain file on disk.
//
// Opening a named pipe waits for another program to open its other end, a device such as the
// endless zero device reads without an end, and a folder reads nothing: a log, a merged file, the
// handheld's files and a picture are plain files, and anything else is refused here at once, with
// a reason that can be shown, instead of holding the program. The name is looked at first, so that
// such a file is refused before anything opens it; the file is then opened without waiting and
// looked at once more, so that a name changed in between is refused too.
//
// QtCore only: the log's own reader uses it as well as the window.

#include <QFile>
#include <QString>

namespace Platform {

class RegularFile : public QFile
{
public:
    explicit RegularFile(const QString& path) : QFile(path) {}

    // Opens for reading (ReadOnly) or for appending (WriteOnly | Append, creating a missing file),
    // with Text or Unbuffered where asked; any other mode is refused. False when the name is no plain
    // file (NotAPlainFile() is then true) or the file could not be opened; errorString() says why.
    bool open(OpenMode mode) override;

    // The last open refused the name because it is something other than a plain file.
    bool NotAPlainFile() const { return notPlain_; }

    // A link in the file's place is refused instead of followed: for a file in a folder that another
    // program writes, which must never lead what is written here into some other file.
    void RefuseLinks() { refuseLinks_ = true; }

    // Whether a name stands for a plain file (through links), without opening it.
    static bool IsPlainFile(const QString& path);
    // The reason given for a name that is no plain file, and for a link refused.
    static QString NotAPlainFileReason();
    static QString LinkReason();

private:
    bool notPlain_ = false;
    bool refuseLinks_ = false;
};

} // namespace Platform
