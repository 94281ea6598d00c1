#include "DrawingLib/Colors/ColorNames.h"

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DrawingLib/Assert.h"
#include "DrawingLib/PropertyDescriptors/PlainText.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Colors\\ColorNames");

namespace {

// Name, id, Day, Dawn, Dusk, Night.
constexpr PredefinedColor kPredefined[ColorNames::PredefinedCount] = {
    {u"Background", 1, {0xFFFFFFFF, 0xFF606060, 0xFF202020, 0xFF000000}},
    {u"Foreground", 2, {0xFF000000, 0xFFC0C0C0, 0xFFC0C0C0, 0xFFC0C0C0}},
    {u"Grid", 3, {0x20000000, 0x20555555, 0x20AAAAAA, 0x20FFFFFF}},
    {u"AlarmRed", 4, {0xFFFF0000, 0xFFC00000, 0xFF800000, 0xFF330000}},
    {u"NoAlarmGreen", 16, {0xFF008000, 0xFF006000, 0xFF004000, 0xFF002000}},
    {u"PanelFace", 5, {0xFFE8E8E8, 0xFF686868, 0xFF282828, 0xFF171717}},
    {u"ButtonFill", 6, {0xFFC4D4F4, 0xFFA4B4C4, 0xFF647484, 0xFF141414}},
    {u"ButtonFillActionRunning", 7, {0xFF008000, 0xFF006000, 0xFF004000, 0xFF002000}},
    {u"ButtonOutline", 8, {0xFF808C98, 0xFF818181, 0xFF818181, 0xFF1A1A1A}},
    {u"Comment", 9, {0xFF008000, 0xFF008000, 0xFF008000, 0xFF008000}},
    {u"PanelFaceBorder", 10, {0xFFE7E7E7, 0xFF808080, 0xFF1A1A1A, 0xFF000B00}},
    {u"Intensity3DEffect", 11, {0xFFFFFFFF, 0xFF666666, 0xFF999999, 0xFF1A1A1A}},
    {u"Transparent", 12, {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF}},
    {u"SelectedTextBackground", 13, {0xFF8DC6FF, 0xFF6890C0, 0xFF446080, 0xFF202040}},
    {u"MissingColor", 14, {0xFFFF00FF, 0xFFFF00FF, 0xFFFF00FF, 0xFF1A001A}},
    {u"InactivePanelFace", 15, {0xFFC0C0C0, 0xFF4C4C4C, 0xFF141414, 0xFF000000}},
    {u"OldAlarm", 17, {0xFFFFFF00, 0xFFD5D500, 0xFFAAAA00, 0xFF1A1A00}},
    {u"KeyboardInputBackground", 18, {0xFFFF8000, 0xFFD66A00, 0xFFAA5500, 0xFF804000}},
    {u"ShadowColor", 50, {0xFFC0C0C0, 0xFF4C4C4C, 0xFF141414, 0xFF000000}},
    {u"Red", 19, {0xFFFF0000, 0xFFD50000, 0xFFAA0000, 0xFF1A0000}},
    {u"Green", 20, {0xFF00FF00, 0xFF00D500, 0xFF00AA00, 0xFF001A00}},
    {u"Blue", 21, {0xFF0000FF, 0xFF0000D5, 0xFF0000AA, 0xFF00001A}},
    {u"Yellow", 22, {0xFFFFFF00, 0xFFD5D500, 0xFFAAAA00, 0xFF1A1A00}},
    {u"Magenta", 23, {0xFFFF00FF, 0xFFD500D5, 0xFFAA00AA, 0xFF1A001A}},
    {u"Cyan", 24, {0xFF00FFFF, 0xFF00D5D5, 0xFF00AAAA, 0xFF001A1A}},
    {u"Gray", 25, {0xFF808080, 0xFF6A6A6A, 0xFF555555, 0xFF0B0B0B}},
    {u"Orange", 26, {0xFFFF8000, 0xFFD66A00, 0xFFAA5500, 0xFF804000}},
    {u"White", 27, {0xFFFFFFFF, 0xFFD5D5D5, 0xFFAAAAAA, 0xFF1A1A1A}},
    {u"Black", 28, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
    {u"ActiveEASButton", 29, {0xFF008000, 0xFF006000, 0xFF004000, 0xFF002000}},
    {u"PageInfoLine", 30, {0xFFC0C0C0, 0xFF999999, 0xFF7F7F7F, 0xFF606060}},
    {u"PageInfoLineShaded", 31, {0xFFACACAC, 0xFF898989, 0xFF727272, 0xFF565656}},
    {u"LockOverlay", 32, {0xFFFF8000, 0xFFFF8000, 0xFFFF8000, 0xFF1A0D00}},
    {u"FloatingFrameBorder", 33, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
    {u"FloatingFrameBackground", 34, {0xFFFFFFFF, 0xFF606060, 0xFF202020, 0xFF000000}},
    {u"ColorTrendLine01", 35, {0xFFFF0000, 0xFFD50000, 0xFFAA0000, 0xFF800000}},
    {u"ColorTrendLine02", 36, {0xFF00FF00, 0xFF00D500, 0xFF00AA00, 0xFF008000}},
    {u"ColorTrendLine03", 37, {0xFF0000FF, 0xFF0000D5, 0xFF0000AA, 0xFF000080}},
    {u"ColorTrendLine04", 38, {0xFFFF8000, 0xFFD66A00, 0xFFAA5500, 0xFF804000}},
    {u"ColorTrendLine05", 39, {0xFFFF00FF, 0xFFD500D5, 0xFFAA00AA, 0xFF800080}},
    {u"ColorTrendLine06", 40, {0xFF00FFFF, 0xFF00D5D5, 0xFF00AAAA, 0xFF008080}},
    {u"ColorTrendLine07", 41, {0xFF7F0000, 0xFF6A0000, 0xFF550000, 0xFF400000}},
    {u"ColorTrendLine08", 42, {0xFF007F00, 0xFF006A00, 0xFF005500, 0xFF004000}},
    {u"ColorTrendLine09", 43, {0xFF00007F, 0xFF00006A, 0xFF000055, 0xFF000040}},
    {u"ColorTrendLine10", 44, {0xFF7F7C00, 0xFF6B3500, 0xFF552A00, 0xFF402000}},
    {u"ColorTrendLine11", 45, {0xFF7F007F, 0xFF6A006A, 0xFF550055, 0xFF400040}},
    {u"ColorTrendLine12", 46, {0xFF007F7F, 0xFF006A6A, 0xFF005555, 0xFF004040}},
    {u"ColorTrendBackGround", 47, {0xFFFFFFFF, 0xFF606060, 0xFF202020, 0xFF000000}},
    {u"ColorVerticalTrendLines", 48, {0xFF000000, 0xFFC0C0C0, 0xFFC0C0C0, 0xFFC0C0C0}},
    {u"ColorTrendBorderLine", 49, {0xFF000000, 0xFFC0C0C0, 0xFFC0C0C0, 0xFFC0C0C0}},
};

// Lets the map be searched with a view, without copying the name.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view name) const noexcept { return std::hash<std::u16string_view>()(name); }
};

// Ids index the names directly and names find their ids through a map, so that a drawing naming many
// colours reads in linear time. The export thread registers names too, hence the lock. An id not given
// out has no name at all, so that the empty text is an ordinary name with one id.
struct Registry {
    std::mutex mutex;
    std::vector<std::optional<StringBuffer>> names; // index = id
    std::unordered_map<std::u16string, ColorId, NameHash, std::equal_to<>> ids; // the lowest id of each name

    Registry()
    {
        names.resize(ColorNames::FirstUserId);
        for (const PredefinedColor& color : kPredefined) {
            names[color.id] = StringBuffer(color.name);
            ids.emplace(color.name, color.id);
        }
    }

    bool IsGivenOut(ColorId id) const { return id < names.size() && names[id].has_value(); }
};

Registry& GetRegistry()
{
    static auto* registry = new Registry();
    return *registry;
}

// Read without the lock by IsExhausted, after every colour a drawing reads; set under the registry's lock,
// once, as ids are never given back. Outside the registry, so that asking needs no guarded static.
std::atomic<bool> g_exhausted{false};

// Each thread keeps the names it asked for last with their ids, and answers them again without the lock: a
// drawing names the same few colours thousands of times. An entry counts only while its generation is the
// current one; a rename starts a new generation, so no thread answers with a name's old id.
std::atomic<uint32_t> g_nameGeneration{1};

struct RecentName {
    static constexpr size_t Room = 27;
    uint32_t generation; // 0: empty
    uint16_t length;
    ColorId id;
    char16_t text[Room];
};

// Trivially destructible and zero at thread start: no guard or clean-up on any access.
constexpr size_t RecentNameCount = 64;
thread_local std::array<RecentName, RecentNameCount> t_recentNames;

// Compared unit by unit in line: names are a few units long, shorter than a call to memcmp.
bool HoldsName(const RecentName& recent, std::u16string_view name) noexcept
{
    if (recent.length != name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (recent.text[i] != name[i])
            return false;
    }
    return true;
}

// The slot of a name; null for names too long (or too short) to keep.
RecentName* RecentNameSlot(std::u16string_view name) noexcept
{
    const size_t n = name.size();
    if (n == 0 || n > RecentName::Room)
        return nullptr;
    const size_t hash = n * 31 + name[0] * 7 + name[n / 2] * 3 + name[n - 1];
    return &t_recentNames[hash % RecentNameCount];
}

} // namespace

const PredefinedColor* ColorNames::GetPredefined() noexcept
{
    return kPredefined;
}

ColorId ColorNames::GetColorIdByName(std::u16string_view name)
{
    // Read before the lookup: a rename during it leaves the entry stored below already out of date.
    const uint32_t generation = g_nameGeneration.load(std::memory_order_acquire);
    RecentName* recent = RecentNameSlot(name);
    if (recent != nullptr && recent->generation == generation && HoldsName(*recent, name))
        return recent->id;

    ColorId id;
    {
        Registry& registry = GetRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        if (const auto it = registry.ids.find(name); it != registry.ids.end()) {
            id = it->second;
        } else if (registry.names.size() > 0xFFFF) {
            return ColorNames::MissingColorId;
        } else {
            id = static_cast<ColorId>(registry.names.size());
            registry.names.emplace_back(StringBuffer(name));
            registry.ids.emplace(name, id);
            if (registry.names.size() > 0xFFFF)
                g_exhausted.store(true, std::memory_order_relaxed);
        }
    }
    if (recent != nullptr) {
        recent->generation = generation;
        recent->length = static_cast<uint16_t>(name.size());
        recent->id = id;
        std::memcpy(recent->text, name.data(), name.size() * sizeof(char16_t));
    }
    return id;
}

bool ColorNames::IsExhausted()
{
    return g_exhausted.load(std::memory_order_relaxed);
}

StringBuffer ColorNames::GetColorName(ColorId id)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const bool known = registry.IsGivenOut(id);
    DRAWING_ASSERT(known, u"it != colorNames.end()");
    return known ? *registry.names[id] : StringBuffer();
}

char* ColorNames::PutPlainColorName(ColorId id, char* out, size_t room)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.IsGivenOut(id) ? PutPlainText(registry.names[id]->View(), out, room) : nullptr;
}

void ColorNames::RenameColor(ColorId id, const StringBuffer& newName)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const bool known = registry.IsGivenOut(id);
    DRAWING_ASSERT(known, u"it != colorNames.end()");
    if (!known)
        return;
    const std::u16string oldName(registry.names[id]->View());
    registry.names[id] = newName;
    if (const auto it = registry.ids.find(oldName); it != registry.ids.end() && it->second == id) {
        registry.ids.erase(it);
        // Another id that still carries the old name now answers for it, as a scan in id order would.
        for (size_t other = 1; other < registry.names.size(); ++other) {
            if (registry.names[other] && registry.names[other]->View() == oldName) {
                registry.ids.emplace(oldName, static_cast<ColorId>(other));
                break;
            }
        }
    }
    const auto [it, inserted] = registry.ids.emplace(std::u16string(newName.View()), id);
    if (!inserted && it->second > id)
        it->second = id;
    g_nameGeneration.fetch_add(1, std::memory_order_release);
}

std::optional<StringBuffer> ColorNames::LegacyColorName(std::u16string_view name)
{
    // Views of known length: every colour a drawing reads is compared with them.
    using namespace std::string_view_literals;
    if (name == u"Theme Background"sv)
        return StringBuffer(u"Background");
    if (name == u"Theme Foreground"sv)
        return StringBuffer(u"Foreground");
    if (name == u"FillBarLow"sv || name == u"FillBarHigh"sv)
        return StringBuffer(u"AlarmRed");
    if (name == u"FillBarNormal"sv)
        return StringBuffer(u"NoAlarmGreen");
    return std::nullopt;
}

} // namespace Drawing
