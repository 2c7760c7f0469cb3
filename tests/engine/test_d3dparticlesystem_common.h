// Shared by the particle system suites and the particle benchmark: colour values written in the
// order of their record (red, green, blue, alpha).
#ifndef TEST_D3DPARTICLESYSTEM_COMMON_H
#define TEST_D3DPARTICLESYSTEM_COMMON_H

#include <d3d8.h>

namespace particletest
{

inline D3DCOLORVALUE Colour(float r, float g, float b, float a)
{
    D3DCOLORVALUE c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

} // namespace particletest

#endif
