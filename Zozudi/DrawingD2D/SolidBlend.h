#pragma once

#include <cstdint>

#if defined(__SSE2__) && !defined(KOVA_SCALAR_SCANS)
#include <emmintrin.h>
#endif

#include <QColor>
#include <QRgb>
#include <QRgba64>

// Qt's solid source-over blend of a colour at a coverage, to the bit, for the fillers that draw straight into
// an image in Qt's place.
namespace Drawing::Windows::SolidBlend {

// x · a / 255 as Qt's solid fills round it, for the four channels at once.
inline uint32_t ByteMul(uint32_t x, uint32_t a)
{
    uint32_t t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

#if defined(__SSE2__) && !defined(KOVA_SCALAR_SCANS)
// The inverse of a colour's alpha, in every 16-bit lane.
using Inverse = __m128i;

inline Inverse MakeInverse(uint32_t alpha)
{
    return _mm_set1_epi16(static_cast<short>(255 - alpha));
}

// colour + ByteMul(pixel, inverse), Qt's solid source-over, with the four channels in 16-bit lanes: each
// product stays below 65 536, so the rounding is ByteMul's to the bit.
inline __m128i BlendLanes(__m128i pixels, __m128i inverse)
{
    __m128i t = _mm_mullo_epi16(pixels, inverse);
    t = _mm_add_epi16(t, _mm_srli_epi16(t, 8));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_set1_epi16(0x80)), 8);
}

inline uint32_t BlendPixel(uint32_t pixel, uint32_t colour, Inverse inverse)
{
    const __m128i lanes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(pixel)), _mm_setzero_si128());
    const __m128i blended = BlendLanes(lanes, inverse);
    return colour + static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(blended, blended)));
}

// BlendPixel over the pixels p ... end - 1, four at a time where it can.
inline void BlendRun(uint32_t* p, uint32_t* end, uint32_t colour, Inverse inverse)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i colours = _mm_set1_epi32(static_cast<int>(colour));
    for (; end - p >= 4; p += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i low = BlendLanes(_mm_unpacklo_epi8(pixels, zero), inverse);
        const __m128i high = BlendLanes(_mm_unpackhi_epi8(pixels, zero), inverse);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_add_epi32(_mm_packus_epi16(low, high), colours));
    }
    for (; p != end; ++p)
        *p = BlendPixel(*p, colour, inverse);
}

// The colour in the pixels p ... end - 1, four at a time where it can: an opaque colour at full coverage.
inline void FillRun(uint32_t* p, uint32_t* end, uint32_t colour)
{
    const __m128i colours = _mm_set1_epi32(static_cast<int>(colour));
    for (; end - p >= 4; p += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), colours);
    for (; p != end; ++p)
        *p = colour;
}

#else
// Without SSE2 the same blend, a pixel at a time.
using Inverse = uint32_t;

inline Inverse MakeInverse(uint32_t alpha)
{
    return 255 - alpha;
}

inline uint32_t BlendPixel(uint32_t pixel, uint32_t colour, Inverse inverse)
{
    return colour + ByteMul(pixel, inverse);
}

inline void BlendRun(uint32_t* p, uint32_t* end, uint32_t colour, Inverse inverse)
{
    for (; p != end; ++p)
        *p = BlendPixel(*p, colour, inverse);
}

inline void FillRun(uint32_t* p, uint32_t* end, uint32_t colour)
{
    for (; p != end; ++p)
        *p = colour;
}
#endif

// Asks for a pixel's cache line ahead of its blend. An asm statement: the compiler drops a loop of nothing but
// prefetch builtins, as one without effects.
inline void PrefetchPixel(const uchar* p)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*p));
#else
    __builtin_prefetch(p);
#endif
}

inline QRgb Premultiplied(const QColor& color)
{
    // As Qt's raster engine premultiplies a solid brush: in 16 bits a channel, then rounded to 8.
    return color.rgba64().premultiplied().toArgb32();
}

} // namespace Drawing::Windows::SolidBlend
