// One libFuzzer target: the reader is chosen when the target is built (FUZZ_READER), so every target is
// this file and the reader functions the seed corpus test calls too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <sanitizer/allocator_interface.h>

#include "FuzzReaders.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::SetUpDrawingLibrary();
    Fuzz::FUZZ_READER(std::string_view(reinterpret_cast<const char*>(data), size));
#ifdef FUZZ_PURGE_BETWEEN_INPUTS
    // AddressSanitizer keeps what an input freed in its quarantine and free lists after the input ends; where
    // inputs free hundreds of megabytes (pictures, layers), the pages those keep add up over a run and count
    // against its memory limit. A use after free within the input is still found.
    __sanitizer_purge_allocator();
#endif
    return 0;
}
