#pragma once

#include "DrawingLib/StringBuffer.h"

namespace Drawing {
class Element;
class IProject;
class Type;
} // namespace Drawing

namespace Drawing::Windows {

class LogChart;
class RunChart;

// The element searches and owner reads that several runtime actions share.

// True when the element's registered type is exactly the type (a subclass does not match).
bool IsExactly(const Element* element, const Type& type);

// The run chart and the log chart beside the owner: the owner's siblings first to last with one best
// centre distance shared by both kinds, so that each kind is taken while it is the nearest so far. Both,
// one or neither may be found.
struct SiblingCharts {
    RunChart* runChart = nullptr;
    LogChart* logChart = nullptr;
};
SiblingCharts FindSiblingCharts(const Element* owner);

// The charts that the drawing-wide trending actions serve: the last "Trending" visited, and the first
// "LogChart", where the walk stops.
struct DrawingCharts {
    RunChart* runChart = nullptr;
    LogChart* logChart = nullptr;
};
DrawingCharts FindDrawingCharts(IProject* project);

// The owner's text through its text descriptor; empty for an owner without one.
StringBuffer GetOwnerText(Element* owner);

} // namespace Drawing::Windows
