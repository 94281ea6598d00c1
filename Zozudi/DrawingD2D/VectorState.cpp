#include "DrawingD2D/VectorState.h"

namespace Drawing::Windows {

namespace {

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
bool HasAvx()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return has;
}
#endif

} // namespace

void ClearUpperVectorState()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // Out of line, so no caller can hold a value in an upper half across it; the lower halves are kept.
    if (HasAvx())
        asm volatile("vzeroupper");
#endif
}

} // namespace Drawing::Windows
