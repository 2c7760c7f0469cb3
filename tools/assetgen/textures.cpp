// Procedural patterns: a hash-based value noise gives the grain; bricks, tiles and panels are
// laid out on integer grids, so the patterns repeat seamlessly at the texture's edges.
#include "textures.h"

#include <algorithm>
#include <cmath>

namespace assetgen
{
namespace
{

// Unsigned arithmetic wraps by definition, so equal inputs give equal results on any platform. The
// xor shifts bring high bits down into the low ones, which are the bits the callers mask out.
uint32_t Hash(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smooth noise in 0..1 on a lattice of `cell` pixels that wraps at `period` cells.
float Noise(float x, float y, int cell, int period, uint32_t seed)
{
    const float fx = x / cell, fy = y / cell;
    const int   ix = int(std::floor(fx)), iy = int(std::floor(fy));
    const float tx = fx - ix, ty = fy - iy;
    // Lattice indices are folded into 0..period-1, and the second modulo takes care of negative
    // ones. With a period of 8, corner 8 reads the value of corner 0, so the last cell blends into
    // the first.
    auto        at = [&](int i, int j) {
        return (Hash(((i % period) + period) % period, ((j % period) + period) % period, seed) &
                0xFFFF) /
               65535.0f;
    };
    // Smoothstep weights have zero slope at 0 and 1, which hides the cell borders; a quarter of
    // the way across, the weight is about 0.16 rather than 0.25.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
    const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Two octaves of noise over a texture of `size` pixels, seamless.
float Grain(int x, int y, int size, uint32_t seed)
{
    // Cell size times period must equal size for the edges to meet, so size has to be a multiple
    // of 32: 128 gives 16 pixels by 8 cells and 4 pixels by 32. The weights add up to 1, which
    // keeps the result in 0..1.
    return 0.65f * Noise(float(x), float(y), size / 8, 8, seed) +
           0.35f * Noise(float(x), float(y), size / 32, 32, seed + 1);
}

// Clamping comes before packing so that a channel above 1 cannot spill into its neighbour's byte.
// Adding 0.5 rounds to nearest: 0.5 becomes 128.
uint32_t Rgb(float r, float g, float b, float a = 1.0f)
{
    auto c = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

} // namespace

Image MakeBricks(int size)
{
    Image       img(size, size);
    // For size 128 a brick is 32 by 16 pixels including its mortar. The number of rows must be
    // even, so that the shifted last row meets the unshifted first one when the texture repeats.
    const int   rows = 8, bh = size / rows, bw = size / 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int   row = y / bh;
            const int   shift = (row % 2) * (bw / 2);
            // The modulo lets a brick cut by the right edge go on at the left. At size 128 in an
            // odd row, x = 112..127 gives bx 0..15 and x = 0..15 gives bx 16..31: one brick, with
            // one tone.
            const int   bx = (x + shift) % size;
            const bool  mortar = (y % bh) < 2 || (bx % bw) < 2;
            const float n = Grain(x, y, size, 11);
            if (mortar)
                img.At(x, y) = Rgb(0.78f + 0.1f * n, 0.75f + 0.1f * n, 0.68f + 0.1f * n);
            else
            {
                // Hashing the brick's column and row instead of the pixel gives the whole brick
                // one tone, between 0.7 and 1.0.
                const float tone = 0.85f + 0.3f * ((Hash(bx / bw, row, 5) & 255) / 255.0f - 0.5f);
                img.At(x, y) = Rgb((0.62f + 0.25f * n) * tone, (0.22f + 0.12f * n) * tone,
                                   (0.16f + 0.08f * n) * tone);
            }
        }
    return img;
}

Image MakeTiles(int size)
{
    Image     img(size, size);
    // Four tiles each way; an even number keeps the two tones alternating across the texture's
    // edges.
    const int tile = size / 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int   tx = x / tile, ty = y / tile;
            const bool  grout = (x % tile) < 2 || (y % tile) < 2;
            const float n = Grain(x, y, size, 23);
            if (grout)
                img.At(x, y) = Rgb(0.15f, 0.14f, 0.13f);
            else if ((tx + ty) % 2 == 0)
                img.At(x, y) = Rgb(0.85f + 0.1f * n, 0.80f + 0.1f * n, 0.66f + 0.1f * n);
            else
                img.At(x, y) = Rgb(0.30f + 0.15f * n, 0.34f + 0.15f * n, 0.40f + 0.15f * n);
        }
    return img;
}

Image MakePlaster(int size)
{
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float n = Grain(x, y, size, 37);
            img.At(x, y) = Rgb(0.70f + 0.25f * n, 0.70f + 0.22f * n, 0.64f + 0.2f * n);
        }
    return img;
}

Image MakeWood(int size)
{
    Image img(size, size);
    const float pi = 3.14159265f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float n = Noise(float(x), float(y), size / 8, 8, 41);
            // A whole number of cycles, six across the width, keeps left and right edges matching;
            // the noise bends the lines by up to one and a half cycles.
            const float ring = 0.5f + 0.5f * std::sin((x * 6.0f / size + n * 1.5f) * 2.0f * pi);
            const float plank = (x % (size / 2)) < 2 ? 0.45f : 1.0f;
            img.At(x, y) = Rgb((0.45f + 0.25f * ring) * plank, (0.27f + 0.15f * ring) * plank,
                               (0.12f + 0.06f * ring) * plank);
        }
    return img;
}

Image MakeMetal(int size)
{
    Image     img(size, size);
    const int panel = size / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int   px = x % panel, py = y % panel;
            const float n = Grain(x, y, size, 53);
            float       v = 0.45f + 0.15f * n + 0.1f * (float(py) / panel);
            if (px < 2 || py < 2)
                v = 0.2f;
            // The centre lies 6 pixels in from the panel's left and top edges. A squared distance
            // below 5 takes in offsets such as (2, 0) and (1, 1) but not (2, 1), which makes a dot
            // of 13 pixels. It comes after the seam test, so the rivet's brightness wins.
            const int rx = px - 6, ry = py - 6; // a rivet near each panel corner
            if (rx * rx + ry * ry < 5)
                v = 0.8f;
            img.At(x, y) = Rgb(v * 0.85f, v * 0.92f, v * 1.05f);
        }
    return img;
}

Image MakeSkin(int size)
{
    Image          img(size, size);
    // The colours must stand in SkinField order, because the field number f indexes this array. At
    // size 64 each field is 16 pixels wide, matching the texture coordinates that MakeFigureMd2
    // computes.
    const uint32_t fields[kSkinFieldCount] = {Rgb(0.95f, 0.78f, 0.62f), Rgb(0.15f, 0.45f, 0.85f),
                                              Rgb(0.95f, 0.70f, 0.20f), Rgb(0.20f, 0.22f, 0.25f)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int   f = std::min(kSkinFieldCount - 1, x * kSkinFieldCount / size);
            const float n = 0.85f + 0.15f * Grain(x, y, size, 71);
            const uint32_t c = fields[f];
            img.At(x, y) = Rgb(((c >> 16) & 255) / 255.0f * n, ((c >> 8) & 255) / 255.0f * n,
                               (c & 255) / 255.0f * n);
        }
    return img;
}

Image MakeSpark(int size)
{
    Image       img(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Measuring from pixel centres makes the disc symmetric for even sizes.
            const float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Corners lie further than 1 from the centre, so the clamp makes them fully
            // transparent. Squaring softens the fall-off: halfway out, alpha is 0.25, stored as
            // 64. The colour stays white throughout, so the shape shows only if the file is
            // written with alpha.
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            img.At(x, y) = Rgb(1.0f, 1.0f, 1.0f, a * a);
        }
    return img;
}

} // namespace assetgen
