#include "DrawingLib/ObjectMemory.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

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

bool KeepsFreedBlocks() noexcept
{
    return false;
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

// Every piece stays reachable for the whole process, whichever thread cut it and whether that thread lives on.
std::vector<std::unique_ptr<char[]>>& Pieces()
{
    static auto* pieces = new std::vector<std::unique_ptr<char[]>>();
    return *pieces;
}

char* NewPiece()
{
    static std::mutex* lock = new std::mutex();
    std::unique_ptr<char[]> piece(new char[PieceBytes]);
    char* const bytes = piece.get();
    const std::lock_guard<std::mutex> guard(*lock);
    Pieces().push_back(std::move(piece));
    return bytes;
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

bool KeepsFreedBlocks() noexcept
{
    return true;
}

#endif

} // namespace Drawing::ObjectMemory
