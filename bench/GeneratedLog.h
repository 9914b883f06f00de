#pragma once

// The open log in memory made of n generated entries, as opening such a file leaves it. Loading a
// million entries takes a while, so a size stays loaded until another is asked for.

#include "LogFileGenerator.h"
#include "app/LogFile.h"
#include "model/Globals.h"

namespace GeneratedLog {

// Makes the generated log of n entries the open log; true when it had to be loaded (false when it
// was already the open log).
inline bool Load(int n)
{
    static int loaded = -1;
    if (loaded == n)
        return false;
    Globals::Reset();
    LogFile::ReadResult read = LogFile::Parse(LogFileGenerator::Generate(n), QStringLiteral("bench.kov"));
    LogFile::Install(std::move(read.log));
    loaded = n;
    return true;
}

// Replaces the open log's entries with a copy that has nothing read yet, as right after opening.
inline void FreshEntries()
{
    EntryList fresh;
    fresh.reserve(Globals::entry.size());
    for (const QString& text : Globals::entry)
        fresh.append(text);
    Globals::entry.swap(fresh);
}

} // namespace GeneratedLog
