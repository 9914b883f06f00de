#pragma once

// The calls the program makes through its file-system seam (Platform::FileSystem::failing), counted as
// they come, and one of them made to fail with an error a real system gives a call of that kind.
//
// A run is counted first: every call it makes, in order, with its kind ("open", "sync", ...) and, for a
// sync, whether it synced a folder (the seam's folderSynced comes right after such a sync). The same
// run played again from the same files makes the same calls up to the one that fails, so "call k of
// that run" names one call; a run whose k-th call is not of the kind counted says that the program
// went another way, which the walk reports.

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Exploration {

struct SeamCall
{
    std::string kind;    // as the seam names it: "open", "stat", "read", "write", "sync", ...
    bool folder = false; // a sync of a folder's names
    bool operator==(const SeamCall&) const = default;
};

// What a call is, in the words the walk prints.
inline std::string Described(const SeamCall& call)
{
    return "\"" + call.kind + "\"" + (call.folder ? " of a folder" : "");
}

// The errors a real system gives a call of this kind, the ones that lead a program different ways:
// a full disk or a failing one for what writes, a refusal for what names or opens a file, a file
// system that keeps no sync of a folder's names, a lock the system cannot give or another holds, and
// a lease refused while a writer holds the file.
inline std::vector<int> ErrorsOf(const SeamCall& call)
{
    const std::string& k = call.kind;
    if (k == "write")
        return {ENOSPC, EIO};
    if (k == "sync")
        return call.folder ? std::vector<int>{EIO, EROFS, EINVAL} : std::vector<int>{ENOSPC, EIO};
    if (k == "open" || k == "rename" || k == "unlink" || k == "link")
        return {EACCES, EPERM};
    if (k == "stat")
        return {EACCES, EIO};
    if (k == "read")
        return {EIO};
    if (k == "mkdir")
        return {EACCES, ENOSPC};
    if (k == "lock")
        return {ENOLCK, EWOULDBLOCK};
    if (k == "lease")
        return {EAGAIN};
    return {EIO};
}

// The errors the walk fails the call `k` of a run with: one of its kind's in turn, so that every
// error of a kind comes at some call of it, where they lead the program the same way (a refusal or a
// failing disk is a step not taken either way); a lock both ways, since another copy holding it and a
// system that keeps no locks lead different ways.
inline std::vector<int> ErrorsAt(const SeamCall& call, size_t k)
{
    const std::vector<int> errors = ErrorsOf(call);
    if (call.kind == "lock")
        return errors;
    return {errors[k % errors.size()]};
}

inline const std::vector<std::pair<int, const char*>>& ErrorNames()
{
    static const std::vector<std::pair<int, const char*>> names = {
        {ENOSPC, "ENOSPC"}, {EIO, "EIO"},     {EROFS, "EROFS"},   {EINVAL, "EINVAL"},         {EACCES, "EACCES"},
        {EPERM, "EPERM"},   {ENOLCK, "ENOLCK"}, {EAGAIN, "EAGAIN"}, {ENOENT, "ENOENT"},
    };
    return names;
}
inline std::string ErrorName(int error, const std::string& kind = {})
{
    if (kind == "lock" && error == EWOULDBLOCK)
        return "EWOULDBLOCK";
    // EWOULDBLOCK is EAGAIN here; a lock that another holds is named so.
    for (const auto& [number, name] : ErrorNames()) {
        if (number == error)
            return name;
    }
    return std::to_string(error);
}
inline int ErrorNamed(const std::string& name)
{
    for (const auto& [number, text] : ErrorNames()) {
        if (name == text)
            return number;
    }
    return name == "EWOULDBLOCK" ? EWOULDBLOCK : 0;
}

// The calls of one run, and the one to fail. Asked from any of the program's threads (a save writes
// beside the window).
class SeamCalls
{
public:
    // From now on every call is counted; the call at `failAt` (from 0; -1 for none) fails with `error`.
    void Begin(int failAt = -1, int error = 0)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        on_ = true;
        calls_.clear();
        failAt_ = failAt;
        error_ = error;
        failed_ = false;
    }
    void End()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        on_ = false;
    }
    // The seam's answer to a call of `kind`: the error that fails it, or 0.
    int Ask(const char* kind)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!on_)
            return 0;
        calls_.push_back({kind, false});
        if (int(calls_.size()) - 1 != failAt_)
            return 0;
        failed_ = true;
        return error_;
    }
    // The sync just asked for went through, and it was a folder's.
    void FolderSynced()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (on_ && !calls_.empty() && calls_.back().kind == "sync")
            calls_.back().folder = true;
    }
    std::vector<SeamCall> Calls() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    bool Failed() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return failed_;
    }

private:
    mutable std::mutex mutex_;
    bool on_ = false;
    std::vector<SeamCall> calls_;
    int failAt_ = -1;
    int error_ = 0;
    bool failed_ = false;
};

} // namespace Exploration
