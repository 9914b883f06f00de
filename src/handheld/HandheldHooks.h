#pragma once

// Test instruments of the handheld exchange, empty in the program: each runs at one step of the
// record's writing, the lock or the rename of the upload, so that a test can act in between, as
// another copy of the program or the companion would.

#include "handheld/UploadRecord.h"

#include <QString>
#include <functional>

struct HandheldHooks
{
    // Run right before a record is written (before the lock is
    // taken; a take-back's once it holds the lock and has compared), right after WriteRecord wrote
    // one, and right before a settled upload's record is removed.
    static inline std::function<void(const UploadRecord::MergedRecord& record)> beforeWriteRecord;
    static inline std::function<void(const QString& path)> afterWriteRecord;
    static inline std::function<void(const QString& path)> beforeRemoveRecord;
    // Stands in for flock(2) on the lock.
    static inline std::function<int(int fd, int operation)> flockForTests;
    // Run once "Palm Log" was found to hold the bytes read,
    // right before it is claimed, and once it is claimed, right before the claim takes the merged
    // one's name.
    static inline std::function<void(const QString& folder)> beforeClaim;
    static inline std::function<void(const QString& claim)> beforeRenameClaim;
    // Runs right before UploadSaved takes the upload.
    static inline std::function<void(const QString& folder)> beforeTake;
};
