#include "DrawingLib/ObjectMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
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
static_assert(SizeCount <= 32, "a piece marks the sizes it has free blocks of in one word");
// Blocks are cut from pieces aligned to their size, so that a block's piece is found from its address alone.
constexpr std::size_t PieceBytes = 64 * 1024;
constexpr std::size_t PiecesPerGroup = 16;

struct FreeBlock {
    FreeBlock* next;
};

struct ThreadBlocks;

// The head of a piece, before its blocks. A piece whose blocks are all free again is cut anew from its start,
// so that the next drawing's objects lie in the order they are made, as in a fresh process, whatever the
// drawings before it left; one with live blocks keeps its free blocks for the next objects of their sizes.
struct Piece {
    ThreadBlocks* owner; // only the thread that cut the piece changes it
    uint32_t live;       // blocks cut or taken again, and not freed by the owner
    uint32_t listed;     // the sizes under which the piece stands in its owner's lists, one bit each
    FreeBlock* free[SizeCount];
    Piece* nextWithFree[SizeCount];
    Piece* nextEmpty;
};
constexpr std::size_t HeadBytes = (sizeof(Piece) + 63) / 64 * 64;

// Trivially destroyed, so that an object released while the thread or the process ends finds it intact.
struct ThreadBlocks {
    Piece* withFree[SizeCount]; // the owner's pieces that may hold free blocks of a size; some may have none left
    FreeBlock* foreign[SizeCount]; // blocks of other threads' pieces, freed on this one
    // Pieces whose blocks are all free, to be cut anew in the order they came free: a closed drawing's pieces
    // then serve the next one in the order its own objects took them.
    Piece* emptyFirst;
    Piece* emptyLast;
    Piece* cutting;
    char* next; // the uncut rest of the piece being cut
    char* end;
};
thread_local ThreadBlocks t_blocks;

Piece* PieceOf(void* block) noexcept
{
    return reinterpret_cast<Piece*>(reinterpret_cast<std::uintptr_t>(block) & ~(PieceBytes - 1));
}

// Every piece stays reachable for the whole process, whichever thread cut it and whether that thread lives on.
// Pieces come from the heap a group at a time; those of a group not yet cut serve any thread.
Piece* NewPiece(ThreadBlocks& blocks)
{
    struct Spares {
        std::mutex lock;
        std::vector<void*> groups;
        std::vector<char*> uncut;
    };
    static auto* spares = new Spares();
    char* bytes = nullptr;
    {
        const std::lock_guard<std::mutex> guard(spares->lock);
        if (spares->uncut.empty()) {
            void* const group = std::aligned_alloc(PieceBytes, PieceBytes * PiecesPerGroup);
            if (group == nullptr)
                throw std::bad_alloc();
            spares->groups.push_back(group);
            for (std::size_t i = PiecesPerGroup; i-- > 0;)
                spares->uncut.push_back(static_cast<char*>(group) + i * PieceBytes);
        }
        bytes = spares->uncut.back();
        spares->uncut.pop_back();
    }
    auto* const piece = new (bytes) Piece{};
    piece->owner = &blocks;
    return piece;
}

void StartCutting(ThreadBlocks& blocks, Piece* piece) noexcept
{
    blocks.cutting = piece;
    blocks.next = reinterpret_cast<char*>(piece) + HeadBytes;
    blocks.end = reinterpret_cast<char*>(piece) + PieceBytes;
}

constexpr std::size_t SizeIndex(std::size_t size) noexcept
{
    return (size - 1) / Step;
}

void* Cut(ThreadBlocks& blocks, std::size_t rounded)
{
    if (static_cast<std::size_t>(blocks.end - blocks.next) < rounded) {
        // The rest of the old piece is too small for this size; it serves no other either, as it is left.
        Piece* piece = blocks.emptyFirst;
        if (piece != nullptr) {
            blocks.emptyFirst = piece->nextEmpty;
            if (blocks.emptyFirst == nullptr)
                blocks.emptyLast = nullptr;
        } else {
            piece = NewPiece(blocks);
        }
        StartCutting(blocks, piece);
    }
    void* const block = blocks.next;
    blocks.next += rounded;
    ++blocks.cutting->live;
    return block;
}

} // namespace

void* Allocate(std::size_t size)
{
    if (size == 0 || size > LargestKept)
        return ::operator new(size);
    ThreadBlocks& blocks = t_blocks;
    const std::size_t index = SizeIndex(size);
    if (FreeBlock* block = blocks.foreign[index]) {
        blocks.foreign[index] = block->next;
        return block;
    }
    const uint32_t bit = uint32_t(1) << index;
    while (Piece* piece = blocks.withFree[index]) {
        FreeBlock* const block = piece->free[index];
        if (block == nullptr || block->next == nullptr) {
            // Its last free block of the size, or none left since the piece was cut anew: out of the list.
            blocks.withFree[index] = piece->nextWithFree[index];
            piece->listed &= ~bit;
        }
        if (block != nullptr) {
            piece->free[index] = block->next;
            ++piece->live;
            return block;
        }
    }
    return Cut(blocks, (index + 1) * Step);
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
    auto* const freed = static_cast<FreeBlock*>(block);
    Piece* const piece = PieceOf(block);
    if (piece->owner != &blocks) {
        // Another thread's piece: the block serves this thread, and that piece keeps counting it live.
        freed->next = blocks.foreign[index];
        blocks.foreign[index] = freed;
        return;
    }
    if (--piece->live == 0) {
        // Every block of the piece is free: it is cut anew. Lists that still name it skip it while it has
        // no free blocks.
        std::fill(std::begin(piece->free), std::end(piece->free), nullptr);
        piece->nextEmpty = nullptr;
        if (blocks.emptyLast != nullptr)
            blocks.emptyLast->nextEmpty = piece;
        else
            blocks.emptyFirst = piece;
        blocks.emptyLast = piece;
        if (piece == blocks.cutting) {
            // Its uncut rest waits with it; the next block is cut from the first empty piece.
            blocks.cutting = nullptr;
            blocks.next = blocks.end = nullptr;
        }
        return;
    }
    freed->next = piece->free[index];
    piece->free[index] = freed;
    const uint32_t bit = uint32_t(1) << index;
    if ((piece->listed & bit) == 0) {
        piece->nextWithFree[index] = blocks.withFree[index];
        blocks.withFree[index] = piece;
        piece->listed |= bit;
    }
}

bool KeepsFreedBlocks() noexcept
{
    return true;
}

#endif

} // namespace Drawing::ObjectMemory
