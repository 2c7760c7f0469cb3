// Clipping in homogeneous clip space: outcodes per vertex, and Sutherland-Hodgman against the
// planes a primitive crosses. New vertices are always interpolated from the inside vertex
// towards the outside one, so two triangles sharing a clipped edge get the same new vertex.
#include "raster_internal.h"

#include <cmath>

namespace qp
{
namespace raster
{

namespace
{

// The least w that counts as inside, so a vertex with w of 0 or below is always outside plane 0.
constexpr float kMinW = 1e-9f;

// Zero or more is inside, negative is outside. The plane number is also its bit in the outcode: 0
// is w, 1 and 2 are z from 0 to w, 3 and 4 are x, 5 and 6 are y. Values are not true lengths, but
// they are linear in the position, so their ratio along an edge gives the crossing point.
float Distance(int plane, const float* p, const ClipSpace& cs)
{
    switch (plane)
    {
    case 0:
        return p[3] - kMinW;
    case 1:
        return p[2];
    case 2:
        return p[3] - p[2];
    case 3:
        return p[0] - cs.gxMin * p[3];
    case 4:
        return cs.gxMax * p[3] - p[0];
    case 5:
        return p[1] - cs.gyMin * p[3];
    default:
        return cs.gyMax * p[3] - p[1];
    }
}

// r begins as a copy of in, so attributes not listed in slots keep the inside vertex's values. r
// must not be the same object as out, which that copy would overwrite before it is read.
void Lerp(const Vertex& in, const Vertex& out, float t, int attrCount, const int* slots, Vertex& r)
{
    r = in;
    for (int k = 0; k < 4; ++k)
        r.pos[k] = in.pos[k] + t * (out.pos[k] - in.pos[k]);
    for (int i = 0; i < attrCount; ++i)
    {
        const int s = slots[i];
        r.attr[s] = in.attr[s] + t * (out.attr[s] - in.attr[s]);
    }
}

} // namespace

uint32_t Outcode(const float pos[4], const ClipSpace& cs)
{
    // NaN compares false with everything and would otherwise pass as inside every plane.
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite(pos[k]))
            return kClipInvalid;
    uint32_t code = 0;
    for (int plane = 0; plane < 7; ++plane)
    {
        // Without z clipping the near and far planes are left out, but w is still tested.
        if (!cs.clipZ && (plane == 1 || plane == 2))
            continue;
        if (Distance(plane, pos, cs) < 0.f)
            code |= 1u << plane;
    }
    return code;
}

// Bits in planes are numbered as in Outcode. Returns the vertex count, 0 if nothing is left; out
// needs room for kMaxClipVerts vertices.
int ClipPolygon(const Vertex* const in[3], uint32_t planes, int attrCount, const int* attrSlots,
                const ClipSpace& cs, Vertex* out)
{
    Vertex  bufA[kMaxClipVerts], bufB[kMaxClipVerts];
    Vertex* src = bufA;
    Vertex* dst = bufB;
    int     n = 3;
    for (int k = 0; k < 3; ++k)
        src[k] = *in[k];
    for (int plane = 0; plane < 7 && n > 0; ++plane)
    {
        if (!(planes & (1u << plane)))
            continue;
        int m = 0;
        // One edge can add two vertices, its start and a crossing, so a pass goes on only while
        // two slots are free.
        for (int i = 0; i < n && m < kMaxClipVerts - 1; ++i)
        {
            const Vertex& a = src[i];
            const Vertex& b = src[(i + 1) % n];
            const float   da = Distance(plane, a.pos, cs), db = Distance(plane, b.pos, cs);
            if (da >= 0.f)
                dst[m++] = a;
            // The signs differ here, so the divisor is never zero: da 3 and db -1 give t = 3 / 4,
            // measured from a.
            if ((da >= 0.f) != (db >= 0.f))
            {
                // From the inside vertex to the outside one.
                if (da >= 0.f)
                    Lerp(a, b, da / (da - db), attrCount, attrSlots, dst[m++]);
                else
                    Lerp(b, a, db / (db - da), attrCount, attrSlots, dst[m++]);
            }
        }
        // Fewer than three vertices enclose no area; 0 also ends the plane loop.
        n = m < 3 ? 0 : m;
        Vertex* t = src;
        src = dst;
        dst = t;
    }
    // The swap after each pass leaves the latest result in src, which is still the input if no
    // plane was selected.
    for (int k = 0; k < n; ++k)
        out[k] = src[k];
    return n;
}

// Shortens the segment in place. On false, an end may already have been moved by an earlier plane,
// so neither should be used.
bool ClipSegment(Vertex& a, Vertex& b, uint32_t planes, int attrCount, const int* attrSlots,
                 const ClipSpace& cs)
{
    for (int plane = 0; plane < 7; ++plane)
    {
        if (!(planes & (1u << plane)))
            continue;
        // Measured afresh for each plane, because an earlier one may have moved an end.
        const float da = Distance(plane, a.pos, cs), db = Distance(plane, b.pos, cs);
        if (da < 0.f && db < 0.f)
            return false;
        if (da < 0.f)
        {
            Vertex r;
            Lerp(b, a, db / (db - da), attrCount, attrSlots, r);
            a = r;
        }
        else if (db < 0.f)
        {
            Vertex r;
            Lerp(a, b, da / (da - db), attrCount, attrSlots, r);
            b = r;
        }
    }
    return true;
}

} // namespace raster
} // namespace qp
