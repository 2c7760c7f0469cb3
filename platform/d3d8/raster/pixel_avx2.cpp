// Span kernels compiled for AVX2 (eight pixels in one register, gathers for texel fetches).
// Only called when the processor reports AVX2; the source is shared with pixel_generic.cpp.
// Every header is included before the target switch, so no inline function of a header is
// built for AVX2 and shared with the rest of the library by mistake. No fused multiply-add:
// contraction would change float rounding against the baseline build.
#include <cmath>
#include <cstring>
#include <immintrin.h>

#include "raster_internal.h"

#pragma GCC target("avx2")
#define QP_KERNEL_CHOOSER ChooseKernelsAvx2
#define QP_KERNEL_AVX2 1
#include "pixel_kernels.inl"
