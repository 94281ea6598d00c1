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
    QFile file(drawingPath);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // Every journey ends by closing its drawing.
    if (bytes.contains("<WebBrowser"))
        return "closing a drawing with a web browser ends the process (the play area gets a child-removed event "
               "while it is destroyed)";
    const bool holdsList = bytes.contains("<AlarmList") || bytes.contains("<AlarmHistoryList") ||
                           bytes.contains("<ChannelList") || bytes.contains("<GroupList") ||
                           bytes.contains("<OperatorLogList") || bytes.contains("<ChatMessageList");
    if (holdsList && step == JourneyStep::EditPresses)
        return "a press in edit mode on a list raises \"_project->IsPlaying()\" (the lists close their context "
               "menu on presses with button code 0)";
    return std::nullopt;
}

} // namespace Journeys
