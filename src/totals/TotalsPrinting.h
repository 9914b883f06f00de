#pragma once

#include "platform/Graphics.h"
#include "totals/TotalsPrint.h"

// The page's size and text measures as the printed totals take them, on the surface they draw on.
TotalsPrint::Measures TotalsPageMeasures(Platform::Graphics& g);
