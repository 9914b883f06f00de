/*
 * Keeps the test's failure in one function-local static and hooks it into the sliding arrays'
 * allocation callback. Each allocation then names its array and throws std::bad_alloc when the
 * failure says so.
 */
#include "model/AllocationSeam.h"

#include "model/SlidingArray.h"

#include <QString>
#include <new>
#include <utility>

namespace {

std::function<bool(AllocationSeam::Array)>& Failure()
{
    static std::function<bool(AllocationSeam::Array)> fail;
    return fail;
}

// The entry list keeps two sliding arrays: the texts, and the caches beside them.
void BeforeArrayAllocation(const std::type_info& values)
{
    // Only a QString array counts as the texts; every other value type counts as the caches.
    AllocationSeam::Taking(values == typeid(QString) ? AllocationSeam::Array::EntryTexts
                                                     : AllocationSeam::Array::EntryCaches);
}

} // namespace

void AllocationSeam::SetFailure(std::function<bool(Array)> fail)
{
    Failure() = std::move(fail);
    // An empty failure clears the hook, so allocations skip the check altogether.
    ArrayAllocation::before = Failure() ? BeforeArrayAllocation : nullptr;
}

void AllocationSeam::Taking(Array array)
{
    if (Failure() && Failure()(array))
        throw std::bad_alloc();
}
