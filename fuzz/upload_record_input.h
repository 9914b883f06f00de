#pragma once

// One input of the fuzz target for the record of a merged upload (fuzz_upload_record.cpp), also run
// by the core tests over its seeds and the inputs that ever broke it: whatever bytes the record, the
// upload and "Palm Log (previous)" hold, the record is read within its bounds, what it says of the
// upload accounts for every entry once, and every record the program would write reads back as
// written.
//
// An input is three bytes of choices followed by up to three parts separated by kSeparator: the
// record's bytes, the bytes of "Palm Log" and the bytes of "Palm Log (previous)". A missing part is
// empty. The choices:
//   byte 0, bit 0: the upload read now is the one the record is about (its key is the record's
//                  "Upload" value), else it has a key of its own;
//           bit 1: ... or only the path by which the previous version named it is;
//           bit 2: "Palm Log (previous)" is the very file the record says was read;
//           bits 3-4: the log file the record's pending state is settled against: 0 none (not
//                  settled), 1 as that state says, 2 as the merge found it, 3 the size and hash below;
//   byte 1: that log file's size, byte 2: its hash.

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

namespace UploadRecordInput {

inline constexpr QByteArrayView kSeparator = "\n%%\n";

enum Choice : quint8 {
    kSameUpload = 1,
    kSameUnresolvedUpload = 2,
    kPreviousIsTheFileRead = 4,
    kSettleAsSaved = 1 << 3,
    kSettleAsNeverSaved = 2 << 3,
    kSettleAgainstBytes = 3 << 3,
};
inline constexpr quint8 kSettleMask = 3 << 3;

struct Parts
{
    quint8 choices = 0;
    quint8 logSize = 0;
    quint8 logHash = 0;
    QByteArrayView record;
    QByteArrayView upload;
    QByteArrayView previous;
};

Parts Split(QByteArrayView input);
QByteArray Join(const Parts& parts);

// Called with the line of the check that failed and its condition; the fuzz target ends there, a test
// records the failure and goes on.
using Failed = std::function<void(int line, const char* condition)>;

// Runs one input through every check.
void Run(QByteArrayView input, const Failed& failed);

} // namespace UploadRecordInput
