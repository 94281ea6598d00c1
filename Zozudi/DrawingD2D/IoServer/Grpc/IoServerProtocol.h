#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace Drawing::Windows::IoServerProtocol {

// What the alarm server's daemon and its client agree on besides the calls themselves.

// Raised with any change of a call's arguments or records; a client refuses a server of another version.
inline constexpr uint32_t Version = 2;
// Where the daemon listens when nothing else is asked for.
inline constexpr uint16_t DefaultPort = 47601;
// The most rows a list query may ask for: the reply must fit one message.
inline constexpr uint32_t MaxListCount = 8192;

// The bit that marks the n-th pointer argument of an operation as given.
constexpr uint32_t Given(unsigned n) { return 1u << n; }

static_assert(std::endian::native == std::endian::little, "records travel in the host's layout");

// Records are byte blocks (and channel numbers little-endian u32), so they travel as their bytes.
template <typename T>
std::string ToBytes(const T* items, size_t count)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (!items || count == 0)
        return {};
    return std::string(reinterpret_cast<const char*>(items), sizeof(T) * count);
}

// False unless the bytes are exactly count records.
template <typename T>
bool FromBytes(const std::string& bytes, size_t count, std::vector<T>& items)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (bytes.size() != sizeof(T) * count)
        return false;
    items.resize(count);
    if (count != 0)
        std::memcpy(items.data(), bytes.data(), bytes.size());
    return true;
}

// Copies exactly count records into the caller's buffer; false when the bytes are another size.
template <typename T>
bool CopyBytes(const std::string& bytes, size_t count, T* items)
{
    if (bytes.size() != sizeof(T) * count)
        return false;
    if (count != 0)
        std::memcpy(static_cast<void*>(items), bytes.data(), bytes.size());
    return true;
}

} // namespace Drawing::Windows::IoServerProtocol
