#pragma once

// One input of the fuzz target for the handheld's upload and the program's copies of it
// (fuzz_upload_copy.cpp), also run by the core tests over its seeds and the inputs that ever broke
// it: whatever bytes a copy's note, "Palm Log", "Palm Log (previous)", a taken file and a copy hold,
// and whatever stands in their place, the note is read within its bounds and reads back as written,
// the upload is read within its bounds, and the take leaves every file where it belongs: the taken
// upload copied byte for byte, "Palm Log (previous)" the last one taken, nothing taken twice and
// nothing lost.
//
// An input is two bytes of choices followed by up to five parts separated by kSeparator: the bytes of
// the copy's note, of "Palm Log", of "Palm Log (previous)", of the taken file and of the copy. A
// missing part is empty. Byte 0 says which files are there (the Choice bits), byte 1 what stands at
// "Palm Log" (bits 0-1, a Kind) and at the copy's name (bits 2-3, a Kind).

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

namespace UploadCopyInput {

inline constexpr QByteArrayView kSeparator = "\n%%\n";

enum Choice : quint8 {
    kUpload = 1,          // "Palm Log"
    kPrevious = 2,        // "Palm Log (previous)"
    kTaken = 4,           // a taken file, left by a take that did not finish
    kCopy = 8,            // a copy in the program's folder
    kNote = 16,           // the copy's note
    kPreviousFolder = 32, // a folder is where "Palm Log (previous)" would be
    kTakenBadName = 64,   // the taken file's name ends in no copy's id: it is nobody's
    kCopyOfTheTake = 128, // the copy (and its note) has the taken file's id: written before a kill
};

enum class Kind : quint8 { Plain, Link, Folder, Pipe };

struct Parts
{
    quint8 choices = 0;
    quint8 kinds = 0;
    QByteArrayView note;
    QByteArrayView upload;
    QByteArrayView previous;
    QByteArrayView taken;
    QByteArrayView copy;

    Kind UploadKind() const { return Kind(kinds & 3); }
    Kind CopyKind() const { return Kind((kinds >> 2) & 3); }
};

Parts Split(QByteArrayView input);
QByteArray Join(const Parts& parts);

// Called with the line of the check that failed and its condition; the fuzz target ends there, a test
// records the failure and goes on.
using Failed = std::function<void(int line, const char* condition)>;

// Runs one input through every check. The files are made in a temporary folder of the process's own,
// emptied before each input, with the preferences folder pointed there for the time of the call.
void Run(QByteArrayView input, const Failed& failed);

} // namespace UploadCopyInput
