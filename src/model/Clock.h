#pragma once

#include <QDateTime>
#include <optional>

// "Now" for the whole program comes from here, so tests can fix the day.
namespace Clock {

// The current local date and time, or the time set by SetNow.
QDateTime Now();
// Fix the time that Now returns (tests); std::nullopt goes back to the system clock.
void SetNow(std::optional<QDateTime> fixed);

} // namespace Clock
