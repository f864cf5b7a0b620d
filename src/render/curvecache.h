// What a data curve left on the device at its last drawing, kept by a target that draws the same
// sheet again and again (see TSheetPlot::SetCurveCaching).
#pragma once

#include "render/sheetplot.h"

#include <unordered_map>
#include <vector>

struct TCurveCacheEntry
{
    // Everything the drawing depends on besides the canvas mapping; a different key draws anew.
    std::vector<double> Key;
    std::vector<TDevOp> Join, Bars;
    // The canvas pen after the join and after the error bars (the lines set its style and mode).
    TPenStyle JoinStyle = psSolid, BarStyle = psSolid;
    TPenMode JoinMode = pmCopy, BarMode = pmCopy;
    std::vector<TPoint> Marks;
    bool HasBounds = false;
    TFRect Bounds; // absolute sheet units: Left, Top, Right, Bottom of the drawn points
};

struct TCurveCache
{
    std::unordered_map<const void *, TCurveCacheEntry> Entries;
};
