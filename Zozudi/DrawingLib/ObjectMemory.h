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
// Any thread may take and free blocks; each thread keeps its own free blocks. The pieces are never handed back:
// what one drawing freed serves the next. Under the sanitizers every block is the heap's own, so that they
// still see each object's use after free.
void* Allocate(std::size_t size);
// size: the size given to Allocate, which the sized delete of a class with a virtual destructor passes.
void Free(void* block, std::size_t size) noexcept;
// False under the sanitizers, where a freed block goes back to the heap.
bool KeepsFreedBlocks() noexcept;

} // namespace Drawing::ObjectMemory
