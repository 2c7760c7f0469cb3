// Span kernels compiled for AVX2 (eight pixels in one register, gathers for texel fetches).
// Only called when the processor reports AVX2; the source is shared with pixel_generic.cpp.
// Every header is included before the target switch, so no inline function of a header is
// built for AVX2 and shared with the rest of the library by mistake. No fused multiply-add:
// contraction would change float rounding against the baseline build.
#include <cmath>
#include <cstring>
#include <immintrin.h>

#include "raster_internal.h"

// GCC switches the target for the rest of the file; clang needs the attribute on each function.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif
#define QP_KERNEL_CHOOSER ChooseKernelsAvx2
#define QP_KERNEL_AVX2 1
#include "pixel_kernels.inl"
#if defined(__clang__)
#pragma clang attribute pop
#endif
