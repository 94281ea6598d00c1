#pragma once

#include <cstddef>

namespace Drawing::ObjectMemory {

// The memory of drawing objects (Object's own operator new and delete): a freed block is kept for the next
// object of its size, and new blocks are cut one after another from large pieces. A drawing of tens of
// thousands of elements and points then takes and gives back its objects without a search of the heap, and
// closing it leaves no heap of small free chunks that the next large request must merge first. A piece whose
// blocks are all free again is cut anew from its start: a drawing opened after others were closed lies in
// memory in the order its objects are made, as in a fresh process, and is read and written as fast.
//
// Any thread may take and free blocks. Each piece belongs to the record of the thread that cut it: a block freed
// on another thread goes back to that record, which takes it back at its next block, and the record of a
// thread that ended, with its pieces, serves the next thread that starts taking blocks. So memory stays
// bounded whichever threads make and free a drawing's objects. The pieces are never handed back to the heap:
// what one drawing freed serves the next. Under the sanitizers every block is the heap's own, so that they
// still see each object's use after free, unless the build keeps the pool (KOVA_SANITIZE_POOL), which then
// poisons every block it holds free.
void* Allocate(std::size_t size);
// size: the size given to Allocate, which the sized delete of a class with a virtual destructor passes.
void Free(void* block, std::size_t size) noexcept;
// False under the sanitizers, where a freed block goes back to the heap.
bool KeepsFreedBlocks() noexcept;
// The bytes the pool has taken from the heap for its pieces; 0 where every block is the heap's own.
std::size_t HeldBytes() noexcept;

} // namespace Drawing::ObjectMemory
