// The drawing targets' mutator: now and then a mutation of the drawing's numbers and view (see MutateDrawing),
// otherwise libFuzzer's own, so that inputs reach the sizes and zooms where a shape's cost once grew.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzReaders.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    if (seed % 4 == 0) {
        std::string input(reinterpret_cast<const char*>(data), size);
        if (Fuzz::MutateDrawing(input, seed / 4, maxSize)) {
            std::memcpy(data, input.data(), input.size());
            return input.size();
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}
