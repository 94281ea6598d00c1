#include "DrawingLib/ObjectMemory.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DRAWING_OBJECT_MEMORY_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define DRAWING_OBJECT_MEMORY_FROM_HEAP 1
#endif
#endif

namespace Drawing::ObjectMemory {

#ifdef DRAWING_OBJECT_MEMORY_FROM_HEAP

void* Allocate(std::size_t size)
{
    return ::operator new(size);
}

void Free(void* block, std::size_t) noexcept
{
    ::operator delete(block);
}

#else

namespace {

// Sizes in steps of the heap's own alignment; larger objects (lists, charts) are few and go to the heap.
constexpr std::size_t Step = 16;
constexpr std::size_t LargestKept = 512;
constexpr std::size_t SizeCount = LargestKept / Step;
constexpr std::size_t PieceBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Trivially destroyed, so that an object released while the thread or the process ends finds it intact.
struct ThreadBlocks {
    FreeBlock* free[SizeCount];
    char* next; // the uncut rest of the current piece
    char* end;
};
thread_local ThreadBlocks t_blocks;

// Pieces are cut from regions of one huge page each where the system grants them: a drawing's tens of
// thousands of objects then lie on a few pages that the processor's address cache holds, instead of thousands
// of 4 KiB pages that miss it on each first touch of an object. A small drawing costs one region.
constexpr std::size_t RegionBytes = std::size_t(2) << 20;
static_assert(RegionBytes % PieceBytes == 0, "a piece never reaches past its region");

// A region aligned to its own size, the only memory the system makes a huge page of; null where there is none.
char* NewRegion() noexcept
{
#if defined(__linux__)
    // Twice the size is mapped so that an aligned region lies inside it; the rest is given back at once.
    void* const mapped = mmap(nullptr, 2 * RegionBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t region = (start + RegionBytes - 1) & ~(RegionBytes - 1);
    if (region > start)
        munmap(mapped, region - start);
    munmap(reinterpret_cast<void*>(region + RegionBytes), start + RegionBytes - region);
    // Only advice: without huge pages the region still serves, in small pages.
    madvise(reinterpret_cast<void*>(region), RegionBytes, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(region);
#else
    return nullptr;
#endif
}

// Every region and piece stays reachable for the whole process, whichever thread cut it and whether that
// thread lives on.
struct Regions {
    std::mutex lock;
    std::vector<char*> regions;
    std::vector<std::unique_ptr<char[]>> heapPieces; // where no region could be had
    char* next = nullptr; // the uncut rest of the newest region
    char* end = nullptr;
};

char* NewPiece()
{
    static auto* shared = new Regions();
    const std::lock_guard<std::mutex> guard(shared->lock);
    if (shared->next == shared->end) {
        if (char* const region = NewRegion()) {
            shared->regions.push_back(region);
            shared->next = region;
            shared->end = region + RegionBytes;
        } else {
            shared->heapPieces.emplace_back(new char[PieceBytes]);
            return shared->heapPieces.back().get();
        }
    }
    char* const piece = shared->next;
    shared->next += PieceBytes;
    return piece;
}

constexpr std::size_t SizeIndex(std::size_t size) noexcept
{
    return (size - 1) / Step;
}

void* Cut(std::size_t rounded)
{
    ThreadBlocks& blocks = t_blocks;
    if (static_cast<std::size_t>(blocks.end - blocks.next) < rounded) {
        // The rest of the old piece is too small for this size; it serves no other either, as it is left.
        blocks.next = NewPiece();
        blocks.end = blocks.next + PieceBytes;
    }
    void* const block = blocks.next;
    blocks.next += rounded;
    return block;
}

} // namespace

void* Allocate(std::size_t size)
{
    if (size == 0 || size > LargestKept)
        return ::operator new(size);
    ThreadBlocks& blocks = t_blocks;
    const std::size_t index = SizeIndex(size);
    if (FreeBlock* block = blocks.free[index]) {
        blocks.free[index] = block->next;
        return block;
    }
    return Cut((index + 1) * Step);
}

void Free(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (size == 0 || size > LargestKept) {
        ::operator delete(block);
        return;
    }
    ThreadBlocks& blocks = t_blocks;
    const std::size_t index = SizeIndex(size);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = blocks.free[index];
    blocks.free[index] = freed;
}

#endif

} // namespace Drawing::ObjectMemory
