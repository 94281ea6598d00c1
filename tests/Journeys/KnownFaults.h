#pragma once

#include <optional>
#include <string>

#include <QFile>
#include <QString>

namespace Journeys {

// What a journey does on a drawing, as far as the faults below care.
enum class JourneyStep { EditPresses, PlayPresses, Close };

// Faults listed on the journeys' issue whose mending is under way on another branch: a journey that would meet
// one is skipped with the fault's name until the mending arrives. Each entry goes once its fault is mended.
inline std::optional<std::string> UnmendedFault(const QString& drawingPath, JourneyStep step)
{
    // None at present: the web browser's close and the lists' edit-mode presses are mended.
    (void)drawingPath;
    (void)step;
    return std::nullopt;
}

} // namespace Journeys
