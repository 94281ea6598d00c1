#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "DrawingLib/Object.h"
#include "DrawingLib/ObjectMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

struct Block {
    unsigned char* bytes;
    size_t size;
    unsigned char mark;
};

void Fill(Block& block) { std::memset(block.bytes, block.mark, block.size); }

bool Intact(const Block& block)
{
    for (size_t i = 0; i < block.size; ++i)
        if (block.bytes[i] != block.mark)
            return false;
    return true;
}

// Every block is written whole, then all are read back: a block cut too small, or handed out twice, shows as
// another block's bytes.
void ExpectApart(const std::vector<Block>& blocks)
{
    for (const Block& block : blocks)
        EXPECT_TRUE(Intact(block)) << "block of " << block.size << " bytes";
}

Block Take(size_t size, size_t index)
{
    Block block{static_cast<unsigned char*>(Drawing::ObjectMemory::Allocate(size)), size,
                static_cast<unsigned char>(1 + index % 251)};
    Fill(block);
    return block;
}

// Objects of three sizes, the way element classes differ in size under one base.
class SmallObject : public Drawing::Object {
public:
    unsigned char bytes[8] = {};
};
class MiddleObject : public Drawing::Object {
public:
    unsigned char bytes[200] = {};
};
class LargeObject : public Drawing::Object {
public:
    unsigned char bytes[2000] = {};
};

} // namespace

TEST(ObjectMemoryTest, BlocksOfEverySizeAreAlignedAndApart)
{
    std::vector<Block> blocks;
    for (size_t round = 0; round < 3; ++round) {
        for (size_t size = 1; size <= 600; ++size)
            blocks.push_back(Take(size, blocks.size()));
    }
    for (const Block& block : blocks)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block.bytes) % alignof(std::max_align_t), 0u) << block.size;
    ExpectApart(blocks);

    // Every other one freed and taken again at once: the blocks handed back serve the new ones.
    for (size_t i = 0; i < blocks.size(); i += 2)
        Drawing::ObjectMemory::Free(blocks[i].bytes, blocks[i].size);
    for (size_t i = 0; i < blocks.size(); i += 2)
        blocks[i] = Take(blocks[i].size, i + 7);
    ExpectApart(blocks);
    for (const Block& block : blocks)
        Drawing::ObjectMemory::Free(block.bytes, block.size);
}

// The sized delete must be given the object's own size when it is released through its base: a block put
// back under a smaller size would be handed to the next small object while the large one's bytes reach past it.
TEST(ObjectMemoryTest, ObjectsReleasedThroughTheirBaseGiveBackTheirWholeBlock)
{
    for (int i = 0; i < 100; ++i) {
        Drawing::Object* objects[] = {new SmallObject(), new MiddleObject(), new LargeObject()};
        for (Drawing::Object* object : objects)
            object->Release();
    }
    std::vector<Block> blocks;
    for (size_t i = 0; i < 300; ++i)
        blocks.push_back(Take(i % 3 == 0 ? sizeof(SmallObject) : i % 3 == 1 ? sizeof(MiddleObject) : 24, i));
    std::vector<MiddleObject*> middles;
    for (int i = 0; i < 100; ++i) {
        middles.push_back(new MiddleObject());
        std::memset(middles.back()->bytes, 0xEE, sizeof middles.back()->bytes);
    }
    ExpectApart(blocks);
    for (MiddleObject* middle : middles)
        middle->Release();
    for (const Block& block : blocks)
        Drawing::ObjectMemory::Free(block.bytes, block.size);
}

// A block freed by another thread than the one that took it goes back to its piece's owner, and stays apart
// from what either thread takes next.
TEST(ObjectMemoryTest, BlocksFreedOnAnotherThreadStayApart)
{
    std::vector<Block> taken;
    std::thread([&] {
        for (size_t i = 0; i < 500; ++i)
            taken.push_back(Take(48 + i % 5 * 16, i));
    }).join();
    for (size_t i = 0; i < taken.size(); i += 2)
        Drawing::ObjectMemory::Free(taken[i].bytes, taken[i].size);
    std::vector<Block> kept;
    for (size_t i = 1; i < taken.size(); i += 2)
        kept.push_back(taken[i]);
    for (size_t i = 0; i < 500; ++i)
        kept.push_back(Take(48 + i % 5 * 16, i + 3));
    ExpectApart(kept);
    for (const Block& block : kept)
        Drawing::ObjectMemory::Free(block.bytes, block.size);
}

// Blocks of every kept size worth many pieces: blocks cut on either side of a piece's end stay apart and
// writable, and once freed the same blocks serve the next drawing instead of new memory.
TEST(ObjectMemoryTest, BlocksOverManyPiecesStayApartAndAreTakenAgain)
{
    constexpr size_t wanted = size_t(6) << 20;
    std::thread([&] {
        std::vector<Block> blocks;
        for (size_t taken = 0, i = 0; taken < wanted; ++i) {
            blocks.push_back(Take(16 + i % 32 * 16, i));
            taken += blocks.back().size;
        }
        for (const Block& block : blocks)
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block.bytes) % alignof(std::max_align_t), 0u) << block.size;
        ExpectApart(blocks);

        std::set<unsigned char*> first;
        for (const Block& block : blocks) {
            first.insert(block.bytes);
            Drawing::ObjectMemory::Free(block.bytes, block.size);
        }
        size_t reused = 0;
        for (size_t i = 0; i < blocks.size(); ++i) {
            blocks[i] = Take(blocks[i].size, i + 11);
            reused += first.count(blocks[i].bytes);
        }
        if (Drawing::ObjectMemory::KeepsFreedBlocks()) {
            EXPECT_EQ(reused, blocks.size());
        }
        ExpectApart(blocks);
        for (const Block& block : blocks)
            Drawing::ObjectMemory::Free(block.bytes, block.size);
    }).join();
}

// Once a drawing's objects are all freed, the next drawing's, of another mix of sizes, are cut one after
// another in the order they are made, as in a fresh process, instead of scattered over the blocks the first
// one left in the order it freed them.
TEST(ObjectMemoryTest, ObjectsMadeAfterADrawingIsFreedLieInTheOrderTheyAreMade)
{
    if (!Drawing::ObjectMemory::KeepsFreedBlocks())
        GTEST_SKIP() << "freed blocks go back to the heap under the sanitizers";
    std::thread([] {
        const auto takeAll = [](size_t count, size_t (*sizeOf)(size_t)) {
            std::vector<Block> blocks;
            for (size_t i = 0; i < count; ++i)
                blocks.push_back(Take(sizeOf(i), i));
            return blocks;
        };
        std::vector<Block> first = takeAll(20000, [](size_t i) { return 24 + i % 7 * 40; });
        for (const Block& block : first)
            Drawing::ObjectMemory::Free(block.bytes, block.size);

        std::vector<Block> next = takeAll(20000, [](size_t i) { return 16 + i * 5 % 32 * 16; });
        ExpectApart(next);
        // Each block right after the one before, but where a piece ends.
        size_t inOrder = 0;
        for (size_t i = 1; i < next.size(); ++i)
            inOrder += next[i].bytes == next[i - 1].bytes + (next[i - 1].size + 15) / 16 * 16 ? 1 : 0;
        EXPECT_GE(inOrder, next.size() * 99 / 100);
        for (const Block& block : next)
            Drawing::ObjectMemory::Free(block.bytes, block.size);
    }).join();
}

// Objects that outlive the rest of their drawing keep their pieces from being cut anew; the blocks freed
// around them still serve the next objects of their size, so that such a drawing opened again and again
// takes no new memory.
TEST(ObjectMemoryTest, BlocksFreedAroundObjectsStillLiveServeTheNextObjects)
{
    if (!Drawing::ObjectMemory::KeepsFreedBlocks())
        GTEST_SKIP() << "freed blocks go back to the heap under the sanitizers";
    std::thread([] {
        std::vector<Block> blocks;
        for (size_t i = 0; i < 10000; ++i)
            blocks.push_back(Take(64, i));
        std::set<unsigned char*> freed;
        std::vector<Block> kept;
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (i % 500 == 0) {
                kept.push_back(blocks[i]);
                continue;
            }
            freed.insert(blocks[i].bytes);
            Drawing::ObjectMemory::Free(blocks[i].bytes, blocks[i].size);
        }
        size_t reused = 0;
        std::vector<Block> again;
        for (size_t i = 0; i < freed.size(); ++i) {
            again.push_back(Take(64, i + 5));
            reused += freed.count(again.back().bytes);
        }
        EXPECT_EQ(reused, freed.size());
        again.insert(again.end(), kept.begin(), kept.end());
        ExpectApart(again);
        for (const Block& block : again)
            Drawing::ObjectMemory::Free(block.bytes, block.size);
    }).join();
}

namespace {

// One drawing's worth of blocks of many sizes.
std::vector<Block> TakeDrawing()
{
    std::vector<Block> blocks;
    blocks.reserve(20000);
    for (size_t i = 0; i < 20000; ++i)
        blocks.push_back(Take(16 + i * 7 % 32 * 16, i));
    return blocks;
}

void FreeDrawing(const std::vector<Block>& blocks)
{
    for (const Block& block : blocks)
        Drawing::ObjectMemory::Free(block.bytes, block.size);
}

} // namespace

// A drawing made and freed 50 times holds no more memory than a few of them, whichever threads make and free
// it: freed on another thread, made on a thread that then ends, or freed by one long-lived worker.
TEST(ObjectMemoryTest, MemoryStaysBoundedWhicheverThreadsMakeAndFreeTheBlocks)
{
    if (!Drawing::ObjectMemory::KeepsFreedBlocks())
        GTEST_SKIP() << "freed blocks go back to the heap under the sanitizers";
    struct Worker {
        std::mutex lock;
        std::condition_variable changed;
        std::vector<Block> toFree;
        bool pending = false, stop = false;
        std::thread thread{[this] {
            std::unique_lock<std::mutex> held(lock);
            for (;;) {
                changed.wait(held, [this] { return pending || stop; });
                if (stop)
                    return;
                FreeDrawing(toFree);
                pending = false;
                changed.notify_all();
            }
        }};
        void FreeAndWait(std::vector<Block> blocks)
        {
            std::unique_lock<std::mutex> held(lock);
            toFree = std::move(blocks);
            pending = true;
            changed.notify_all();
            changed.wait(held, [this] { return !pending; });
        }
        ~Worker()
        {
            {
                const std::lock_guard<std::mutex> held(lock);
                stop = true;
            }
            changed.notify_all();
            thread.join();
        }
    };
    const struct {
        const char* label;
        std::function<void(Worker&)> cycle;
    } modes[] = {
        {"made and freed on one thread", [](Worker&) { FreeDrawing(TakeDrawing()); }},
        {"freed on another thread",
         [](Worker&) {
             std::vector<Block> blocks = TakeDrawing();
             std::thread([&] { FreeDrawing(blocks); }).join();
         }},
        {"made on a thread that then ends",
         [](Worker&) {
             std::vector<Block> blocks;
             std::thread([&] { blocks = TakeDrawing(); }).join();
             FreeDrawing(blocks);
         }},
        {"freed by one long-lived worker", [](Worker& worker) { worker.FreeAndWait(TakeDrawing()); }},
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.label);
        Worker worker;
        const size_t before = Drawing::ObjectMemory::HeldBytes();
        mode.cycle(worker);
        const size_t once = Drawing::ObjectMemory::HeldBytes() - before;
        for (int i = 1; i < 50; ++i)
            mode.cycle(worker);
        const size_t fifty = Drawing::ObjectMemory::HeldBytes() - before;
        EXPECT_LE(fifty, 3 * once + (size_t(1) << 20)) << "once " << once << ", fifty times " << fifty;
    }
}

// Where the sanitizer build keeps the pool, the blocks it holds free, on its free lists, on their way back to
// another thread or not yet cut, are poisoned: a use after free is reported as for the heap's own blocks.
TEST(ObjectMemoryTest, BlocksHeldFreeArePoisonedUnderTheSanitizer)
{
#if defined(__SANITIZE_ADDRESS__)
    if (!Drawing::ObjectMemory::KeepsFreedBlocks())
        GTEST_SKIP() << "this sanitizer build gives every block back to the heap";
    std::vector<Block> blocks;
    for (size_t i = 0; i < 64; ++i)
        blocks.push_back(Take(16 + i % 32 * 16, i));
    const Block kept = blocks.back();
    blocks.pop_back();
    // The rest of the piece being cut is poisoned too.
    EXPECT_TRUE(__asan_address_is_poisoned(kept.bytes + (kept.size + 15) / 16 * 16 + 64));
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i % 2 == 0) {
            Drawing::ObjectMemory::Free(blocks[i].bytes, blocks[i].size);
        } else {
            std::thread([&] { Drawing::ObjectMemory::Free(blocks[i].bytes, blocks[i].size); }).join();
        }
    }
    for (const Block& block : blocks) {
        EXPECT_TRUE(__asan_address_is_poisoned(block.bytes)) << block.size;
        EXPECT_TRUE(__asan_address_is_poisoned(block.bytes + block.size - 1)) << block.size;
    }
    EXPECT_FALSE(__asan_address_is_poisoned(kept.bytes));
    const Block again = Take(64, 3);
    EXPECT_FALSE(__asan_address_is_poisoned(again.bytes));
    EXPECT_FALSE(__asan_address_is_poisoned(again.bytes + 63));
    Drawing::ObjectMemory::Free(again.bytes, again.size);
    Drawing::ObjectMemory::Free(kept.bytes, kept.size);
#else
    GTEST_SKIP() << "built without AddressSanitizer";
#endif
}
