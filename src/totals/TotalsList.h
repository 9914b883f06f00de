#pragma once

// The totals list as the graph reads it back.

#include <cstdint>

class KOVX;

namespace TotalsList {

// The generation of the kept pass whose rows the window's totals list shows as they were put there;
// 0 when the list shows anything else (rows written one block at a time, or none).
uint64_t ShownPass(const KOVX& window);

} // namespace TotalsList
