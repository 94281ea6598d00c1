#pragma once

// What the trend charts and the run chart share, each rule in one place and each kind of rule in its own
// header: the time window and zoom, the scroll bars, the runs' scaling and samples, the curves and their
// decimation, the grid and axes, the readout, the frame around the curves, and the charts' text. The charts keep
// their units, clocks and what their kind does differently. GUI thread only.
#include "DrawingD2D/WindowsElements/ChartAxes.h"
#include "DrawingD2D/WindowsElements/ChartCurves.h"
#include "DrawingD2D/WindowsElements/ChartFrame.h"
#include "DrawingD2D/WindowsElements/ChartReadout.h"
#include "DrawingD2D/WindowsElements/ChartRuns.h"
#include "DrawingD2D/WindowsElements/ChartScrollBars.h"
#include "DrawingD2D/WindowsElements/ChartText.h"
#include "DrawingD2D/WindowsElements/ChartTimeWindow.h"
