#pragma once

#include <functional>

// For tests: makes one of the log's parallel arrays fail to take memory, as it fails on a machine out
// of memory, so that a test can check that a change of the log happens whole or not at all. The
// program never installs a failure: each place where one of these arrays may take a new block only
// asks whether a test did.
namespace AllocationSeam {

enum class Array {
    EntryTexts,     // the entries' texts (Globals::entry)
    EntryCaches,    // what Globals::entry keeps of each entry beside its text
    SelectionFlags, // Globals::selected
};

// `fail` is asked before each allocation of an array and makes it throw std::bad_alloc by returning
// true; an empty function lets every allocation go ahead.
void SetFailure(std::function<bool(Array)> fail);

// Throws std::bad_alloc when the installed failure says so; called where `array` may take memory.
void Taking(Array array);

} // namespace AllocationSeam
