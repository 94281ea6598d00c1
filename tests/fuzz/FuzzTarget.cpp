// One libFuzzer target: the reader is chosen when the target is built (FUZZ_READER), so every target is
// this file and the reader functions the seed corpus test calls too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzReaders.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::SetUpDrawingLibrary();
    Fuzz::FUZZ_READER(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
