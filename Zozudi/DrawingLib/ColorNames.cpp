/*
 * Maps colour names to 16-bit ids and back through one registry shared by the whole process. Both
 * free functions forward to it, and it answers under a mutex from two lists: the predefined names
 * and the names added on first lookup. An id is a position in one of these lists, so entries are
 * neither removed nor reordered.
 */
#include "DrawingLib/ColorNames.h"

#include <mutex>
#include <vector>

#include "DrawingLib/Assert.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Zozudi/DrawingLib/ColorTable");

namespace {

// In id order, from id 1.
constexpr const char16_t* predefinedNames[] = {
    u"Background", u"Foreground", u"Grid", u"AlarmRed", u"PanelFace", u"ButtonFill",
    u"ButtonFillActionRunning", u"ButtonOutline", u"Comment", u"PanelFaceBorder", u"Intensity3DEffect",
    u"Transparent", u"SelectedTextBackground", u"MissingColor", u"InactivePanelFace", u"NoAlarmGreen",
    u"OldAlarm", u"KeyboardInputBackground", u"Red", u"Green", u"Blue", u"Yellow", u"Magenta", u"Cyan", u"Gray",
    u"Orange", u"White", u"Black", u"ActiveEASButton", u"PageInfoLine", u"PageInfoLineShaded", u"LockOverlay",
    u"FloatingFrameBorder", u"FloatingFrameBackground", u"ColorTrendLine01", u"ColorTrendLine02",
    u"ColorTrendLine03", u"ColorTrendLine04", u"ColorTrendLine05", u"ColorTrendLine06", u"ColorTrendLine07",
    u"ColorTrendLine08", u"ColorTrendLine09", u"ColorTrendLine10", u"ColorTrendLine11", u"ColorTrendLine12",
    u"ColorTrendBackGround", u"ColorVerticalTrendLines", u"ColorTrendBorderLine", u"ShadowColor"};

constexpr uint16_t firstFreeId = 1024;
// Entry 14 of predefinedNames, so reordering that list would change the colour this id stands for.
constexpr uint16_t missingColorId = 14;

class Registry {
public:
    Registry()
    {
        for (const char16_t* name : predefinedNames)
            _predefined.emplace_back(name);
    }

    uint16_t GetId(std::u16string_view name)
    {
        // Search and insertion share one lock; otherwise two threads could both miss a new name
        // and register it twice.
        std::lock_guard<std::mutex> lock(_mutex);
        for (size_t i = 0; i < _predefined.size(); ++i) {
            if (_predefined[i].View() == name)
                return static_cast<uint16_t>(i + 1);
        }
        for (size_t i = 0; i < _others.size(); ++i) {
            if (_others[i].View() == name)
                return static_cast<uint16_t>(firstFreeId + i);
        }
        // Ids end at 65535; a file that names more colours than that gets the missing colour for the rest
        // instead of an id that wraps onto another colour.
        if (_others.size() > 0xFFFFu - firstFreeId)
            return missingColorId;
        _others.emplace_back(name);
        // The first added name gets 1024 + 1 - 1 = 1024; the last that fits, at position 64511,
        // gets 65535.
        return static_cast<uint16_t>(firstFreeId + _others.size() - 1);
    }

    StringBuffer GetName(uint16_t id)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Id 50 reads _predefined[49]. Id 0 and the gap from 51 to 1023 belong to neither list and
        // reach the assertion.
        if (id >= 1 && id <= _predefined.size())
            return _predefined[id - 1];
        if (id >= firstFreeId && static_cast<size_t>(id - firstFreeId) < _others.size())
            return _others[id - firstFreeId];
        DRAWING_ASSERT(false, u"false");
        return StringBuffer();
    }

private:
    std::mutex _mutex;
    std::vector<StringBuffer> _predefined;
    std::vector<StringBuffer> _others;
};

Registry& GetRegistry()
{
    // Never deleted, so it outlives static objects whose destructors may still ask for a name.
    static Registry* registry = new Registry();
    return *registry;
}

} // namespace

uint16_t GetColorIdByName(std::u16string_view name)
{
    return GetRegistry().GetId(name);
}

StringBuffer GetColorName(uint16_t id)
{
    return GetRegistry().GetName(id);
}

} // namespace Drawing
