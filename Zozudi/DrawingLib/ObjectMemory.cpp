#include "DrawingLib/ObjectMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

// Under the sanitizers every block is the heap's own, unless the build keeps the pool to have AddressSanitizer
// check it (KOVA_SANITIZE_POOL), which then poisons the blocks the pool holds.
#if defined(DRAWING_OBJECT_MEMORY_KEEP_POOL)
#if defined(__SANITIZE_ADDRESS__)
#define DRAWING_OBJECT_MEMORY_POISONED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRAWING_OBJECT_MEMORY_POISONED 1
#endif
#endif
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DRAWING_OBJECT_MEMORY_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define DRAWING_OBJECT_MEMORY_FROM_HEAP 1
#endif
#endif

#if defined(DRAWING_OBJECT_MEMORY_POISONED)
#include <sanitizer/asan_interface.h>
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

std::size_t HeldBytes() noexcept
{
    return 0;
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

// Under AddressSanitizer with the pool kept, a block on a free list or not yet cut is poisoned, so that a use
// after free or beyond a block is reported as it is for the heap's own blocks.
#if defined(DRAWING_OBJECT_MEMORY_POISONED)
void Poison(void* bytes, std::size_t size) noexcept
{
    ASAN_POISON_MEMORY_REGION(bytes, size);
}
void Unpoison(void* bytes, std::size_t size) noexcept
{
    ASAN_UNPOISON_MEMORY_REGION(bytes, size);
}
#else
void Poison(void*, std::size_t) noexcept {}
void Unpoison(void*, std::size_t) noexcept {}
#endif

struct FreeBlock {
    FreeBlock* next;
};

// A block freed on another thread than its piece's owner, on its way back to the owner.
struct ReturnedBlock {
    ReturnedBlock* next;
    uint32_t index; // its size's index
};
static_assert(sizeof(ReturnedBlock) <= Step, "the smallest block holds the record of its return");

struct ThreadBlocks;

// The head of a piece, before its blocks. A piece whose blocks are all free again is cut anew from its start,
// so that the next drawing's objects lie in the order they are made, as in a fresh process, whatever the
// drawings before it left; one with live blocks keeps its free blocks for the next objects of their sizes.
struct Piece {
    ThreadBlocks* owner; // set once, when the piece is made; the record outlives every thread that held it
    uint32_t live;       // blocks cut or taken again, and not yet given back to the owner
    uint32_t listed;     // the sizes under which the piece stands in its owner's lists, one bit each
    FreeBlock* free[SizeCount];
    Piece* nextWithFree[SizeCount];
    Piece* nextEmpty;
};
constexpr std::size_t HeadBytes = (sizeof(Piece) + 63) / 64 * 64;

// The blocks of one thread, or of none while no thread holds them. Records are never destroyed: a block
// freed while a thread or the process ends, or long after, still finds its piece's owner. When a thread ends
// its record waits, with every piece it cut, for the next thread that starts taking blocks.
struct ThreadBlocks {
    Piece* withFree[SizeCount]{}; // the owner's pieces that may hold free blocks of a size; some may have none left
    // Pieces whose blocks are all free, to be cut anew in the order they came free: a closed drawing's pieces
    // then serve the next one in the order its own objects took them.
    Piece* emptyFirst = nullptr;
    Piece* emptyLast = nullptr;
    Piece* cutting = nullptr;
    char* next = nullptr; // the uncut rest of the piece being cut
    char* end = nullptr;
    // Blocks of these pieces freed on other threads, taken back by the thread that holds the record.
    std::atomic<ReturnedBlock*> returned{nullptr};
    ThreadBlocks* nextWaiting = nullptr;
};

// The records of threads that ended, and the memory every piece comes from.
struct Shared {
    std::mutex lock;
    ThreadBlocks* waiting = nullptr;
    std::vector<void*> groups;
    std::vector<char*> uncut;
};
Shared& TheShared()
{
    static auto* shared = new Shared();
    return *shared;
}

// Trivially destroyed, so that a block freed while the thread ends finds what it needs.
thread_local ThreadBlocks* t_blocks = nullptr;
thread_local bool t_ended = false;

ThreadBlocks* TakeRecord()
{
    Shared& shared = TheShared();
    {
        const std::lock_guard<std::mutex> guard(shared.lock);
        if (ThreadBlocks* record = shared.waiting) {
            shared.waiting = record->nextWaiting;
            record->nextWaiting = nullptr;
            return record;
        }
    }
    return new ThreadBlocks();
}

void LetRecordWait(ThreadBlocks* record)
{
    Shared& shared = TheShared();
    const std::lock_guard<std::mutex> guard(shared.lock);
    record->nextWaiting = shared.waiting;
    shared.waiting = record;
}

// Hands the thread's record on when the thread ends.
struct ThreadEnd {
    bool armed = false;
    ~ThreadEnd()
    {
        if (ThreadBlocks* record = std::exchange(t_blocks, nullptr))
            LetRecordWait(record);
        t_ended = true;
    }
};
thread_local ThreadEnd t_end;

Piece* PieceOf(void* block) noexcept
{
    return reinterpret_cast<Piece*>(reinterpret_cast<std::uintptr_t>(block) & ~(PieceBytes - 1));
}

// Pieces come from the heap a group at a time; those of a group not yet cut serve any record.
Piece* NewPiece(ThreadBlocks& blocks)
{
    Shared& shared = TheShared();
    char* bytes = nullptr;
    {
        const std::lock_guard<std::mutex> guard(shared.lock);
        if (shared.uncut.empty()) {
            void* const group = std::aligned_alloc(PieceBytes, PieceBytes * PiecesPerGroup);
            if (group == nullptr)
                throw std::bad_alloc();
            Poison(group, PieceBytes * PiecesPerGroup);
            shared.groups.push_back(group);
            for (std::size_t i = PiecesPerGroup; i-- > 0;)
                shared.uncut.push_back(static_cast<char*>(group) + i * PieceBytes);
        }
        bytes = shared.uncut.back();
        shared.uncut.pop_back();
    }
    Unpoison(bytes, HeadBytes);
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
    Unpoison(block, rounded);
    return block;
}

// A block of one of the record's own pieces given back.
void GiveBack(ThreadBlocks& blocks, void* block, std::size_t index) noexcept
{
    auto* const freed = static_cast<FreeBlock*>(block);
    Piece* const piece = PieceOf(block);
    if (--piece->live == 0) {
        // Every block of the piece is free: it is cut anew. Lists that still name it skip it while it has
        // no free blocks.
        Poison(reinterpret_cast<char*>(piece) + HeadBytes, PieceBytes - HeadBytes);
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
    Unpoison(freed, sizeof(FreeBlock));
    freed->next = piece->free[index];
    Poison(freed, (index + 1) * Step);
    piece->free[index] = freed;
    const uint32_t bit = uint32_t(1) << index;
    if ((piece->listed & bit) == 0) {
        piece->nextWithFree[index] = blocks.withFree[index];
        blocks.withFree[index] = piece;
        piece->listed |= bit;
    }
}

// The blocks that other threads freed since the record's holder last looked.
void TakeBackReturned(ThreadBlocks& blocks) noexcept
{
    if (blocks.returned.load(std::memory_order_relaxed) == nullptr)
        return;
    ReturnedBlock* block = blocks.returned.exchange(nullptr, std::memory_order_acquire);
    while (block != nullptr) {
        Unpoison(block, sizeof(ReturnedBlock));
        ReturnedBlock* const next = block->next;
        GiveBack(blocks, block, block->index);
        block = next;
    }
}

void Return(ThreadBlocks& owner, void* block, std::size_t index) noexcept
{
    auto* const returned = static_cast<ReturnedBlock*>(block);
    returned->index = static_cast<uint32_t>(index);
    ReturnedBlock* head = owner.returned.load(std::memory_order_relaxed);
    for (;;) {
        Unpoison(returned, sizeof(ReturnedBlock));
        returned->next = head;
        Poison(returned, (index + 1) * Step);
        if (owner.returned.compare_exchange_weak(head, returned, std::memory_order_release,
                                                 std::memory_order_relaxed))
            return;
    }
}

void* TakeFrom(ThreadBlocks& blocks, std::size_t index)
{
    TakeBackReturned(blocks);
    const uint32_t bit = uint32_t(1) << index;
    while (Piece* piece = blocks.withFree[index]) {
        FreeBlock* const block = piece->free[index];
        if (block != nullptr)
            Unpoison(block, (index + 1) * Step);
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

} // namespace

void* Allocate(std::size_t size)
{
    if (size == 0 || size > LargestKept)
        return ::operator new(size);
    const std::size_t index = SizeIndex(size);
    if (ThreadBlocks* blocks = t_blocks)
        return TakeFrom(*blocks, index);
    if (t_ended) {
        // The thread is ending: a waiting record serves the block and waits again.
        ThreadBlocks* const record = TakeRecord();
        void* block = nullptr;
        try {
            block = TakeFrom(*record, index);
        } catch (...) {
            LetRecordWait(record);
            throw;
        }
        LetRecordWait(record);
        return block;
    }
    // The thread's first block: it takes a waiting record, or a new one, and gives it back when it ends.
    t_end.armed = true;
    t_blocks = TakeRecord();
    return TakeFrom(*t_blocks, index);
}

void Free(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (size == 0 || size > LargestKept) {
        ::operator delete(block);
        return;
    }
    const std::size_t index = SizeIndex(size);
    ThreadBlocks* const owner = PieceOf(block)->owner;
    if (owner == t_blocks)
        GiveBack(*owner, block, index);
    else
        Return(*owner, block, index);
}

std::size_t HeldBytes() noexcept
{
    Shared& shared = TheShared();
    const std::lock_guard<std::mutex> guard(shared.lock);
    return shared.groups.size() * PieceBytes * PiecesPerGroup;
}

bool KeepsFreedBlocks() noexcept
{
    return true;
}

#endif

} // namespace Drawing::ObjectMemory
