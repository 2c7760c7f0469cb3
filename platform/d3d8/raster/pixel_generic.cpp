// Span kernels for the baseline x86-64 instruction set (SSE2); the same source as the AVX2
// build in pixel_avx2.cpp, so the two give identical pixels.
// Vector values pass between the kernels' inline helpers only, never across the ABI.
#pragma GCC diagnostic ignored "-Wpsabi"
#define QP_KERNEL_CHOOSER ChooseKernelsGeneric
#include "pixel_kernels.inl"
