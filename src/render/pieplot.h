// Pie charts: a graph of kind gtPie fills its chart's field with one slice per data value, in data
// order, clockwise from 12 o'clock, each sized by its share of the sum. Values that are negative
// or not finite have no share and are left out (the user is told once per edit of the data).
#pragma once

#include "model/types.h"

#include <QString>

#include <vector>

class TSheetPlot;
class TGraphItem;
struct TTextProperties;

struct TPieSlice
{
    int Index = 0;    // row of the data table
    double Value = 0; // the X value of that row
    double Start = 0; // degrees clockwise from 12 o'clock
    double Sweep = 0; // degrees
    double Share = 0; // 0 … 1
};

struct TPieSlices
{
    std::vector<TPieSlice> Slices; // the rows that have a share, zeros included
    int Skipped = 0;               // negative and non-finite rows
};

TPieSlices ComputePieSlices(const TDataArray &AData);

// The fill of slice AIndex of ACount: shades of AFill from the colour itself towards white (dark
// fills) or black (light fills); with a white or no fill, a fixed set of colours that stay apart
// for colour-blind readers too.
TColor PieSliceColor(TColor AFill, int AIndex, int ACount);

// "25.0 %" with ASeparator as decimal separator.
QString PieShareText(double AShare, QChar ASeparator);

// Draws the pie of AItem in the current chart's field and records its outline and hit points.
void PlotPieChart(TSheetPlot &APlot, TGraphItem &AItem);

// A legend of AItem: one row per slice, a sample of its fill and its name. Line i of AText names
// slice i; a slice without a line is named by its value. APos is the bottom-left corner of the
// last row's text, in sheet units relative to the plot field. Returns the legend's box in absolute
// sheet units.
TFRect PlotPieLegend(TSheetPlot &APlot, TFPoint APos, const QString &AText, const TTextProperties &AProps,
                     TGraphItem &AItem);
