// Rasterisation by Direct3D's rules: vertices snapped to 1/256 pixel, pixel centres at integer
// coordinates, the top-left fill convention decided exactly with integer edge functions, spans
// cut to the scissor; attribute planes (perspective-correct through 1/w) for the pixel stage.
// Lines are stepped along their major axis, one pixel per column or row.
#include "raster_internal.h"

#include <cmath>
#include <utility>

namespace qp
{
namespace raster
{

namespace
{

constexpr double kSub = 256.0; // sub-pixel steps per pixel

inline int64_t FloorDiv(int64_t n, int64_t d) // d > 0
{
    int64_t q = n / d;
    if ((n % d != 0) && (n < 0))
        --q;
    return q;
}
inline int64_t CeilDiv(int64_t n, int64_t d)
{
    return -FloorDiv(-n, d);
}

inline int64_t Snap(float v)
{
    return int64_t(std::floor(double(v) * kSub + 0.5));
}

inline uint32_t PackByte(float v)
{
    if (!(v > 0.f))
        return 0;
    if (v >= 255.f)
        return 255;
    return uint32_t(v + 0.5f);
}

bool SameSlots(const ScreenVertex* const v[3], int first, int count)
{
    for (int k = first; k < first + count; ++k)
        if (v[0]->attr[k] != v[1]->attr[k] || v[0]->attr[k] != v[2]->attr[k])
            return false;
    return true;
}

uint32_t PackSlots(const float* a) // r g b a in slots a[0..3] -> ARGB
{
    return (PackByte(a[3]) << 24) | (PackByte(a[0]) << 16) | (PackByte(a[1]) << 8) | PackByte(a[2]);
}

} // namespace

void RasterTriangle(const PixelPipe& pipe, const ScreenVertex& va, const ScreenVertex& vb,
                    const ScreenVertex& vc, int attrCount, const int* attrSlots, bool, Segment& seg)
{
    const ScreenVertex* v[3] = {&va, &vb, &vc};
    int64_t             X[3], Y[3];
    for (int k = 0; k < 3; ++k)
    {
        X[k] = Snap(v[k]->x);
        Y[k] = Snap(v[k]->y);
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0)
        return;
    if (area < 0)
    {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }

    // Rows whose centres the triangle can reach, inside the scissor.
    const int64_t ymin = std::min(Y[0], std::min(Y[1], Y[2]));
    const int64_t ymax = std::max(Y[0], std::max(Y[1], Y[2]));
    int64_t       row0 = CeilDiv(ymin, 256), row1 = FloorDiv(ymax, 256);
    row0 = row0 < pipe.clipY0 ? pipe.clipY0 : row0;
    row1 = row1 > pipe.clipY1 - 1 ? pipe.clipY1 - 1 : row1;
    const int64_t xmin = std::min(X[0], std::min(X[1], X[2]));
    const int64_t xmax = std::max(X[0], std::max(X[1], X[2]));
    if (row0 > row1 || CeilDiv(xmin, 256) > pipe.clipX1 - 1 || FloorDiv(xmax, 256) < pipe.clipX0)
        return;

    // Attribute planes from the snapped corners.
    TriSetup     tri;
    const double x0 = X[0] / kSub, y0 = Y[0] / kSub;
    const double e1x = (X[1] - X[0]) / kSub, e1y = (Y[1] - Y[0]) / kSub;
    const double e2x = (X[2] - X[0]) / kSub, e2y = (Y[2] - Y[0]) / kSub;
    const double det = e1x * e2y - e2x * e1y;
    auto         plane = [&](double f0, double f1, double f2)
    {
        Plane p;
        p.dx = ((f1 - f0) * e2y - (f2 - f0) * e1y) / det;
        p.dy = ((f2 - f0) * e1x - (f1 - f0) * e2x) / det;
        p.c = f0 - p.dx * x0 - p.dy * y0;
        return p;
    };
    tri.z = plane(v[0]->z, v[1]->z, v[2]->z);
    tri.q = plane(v[0]->q, v[1]->q, v[2]->q);
    tri.perspective = !(v[0]->q == v[1]->q && v[1]->q == v[2]->q);
    tri.qConst = v[0]->q;
    for (int i = 0; i < attrCount; ++i)
    {
        const int s = attrSlots[i];
        if (tri.perspective)
            tri.attr[s] = plane(double(v[0]->attr[s]) * v[0]->q, double(v[1]->attr[s]) * v[1]->q,
                                double(v[2]->attr[s]) * v[2]->q);
        else
            tri.attr[s] = plane(v[0]->attr[s], v[1]->attr[s], v[2]->attr[s]);
    }
    tri.diffuseConst = SameSlots(v, kAttrDiffuse, 4);
    tri.specularConst = SameSlots(v, kAttrSpecular, 4);
    tri.diffusePacked = PackSlots(v[0]->attr + kAttrDiffuse);
    tri.specularPacked = PackSlots(v[0]->attr + kAttrSpecular);

    // Edge functions E(p) = A * px + B * py + C over sub-pixel coordinates; a pixel centre is
    // inside when E + bias >= 0 for all three, where bias is 0 on top and left edges.
    struct Edge
    {
        int64_t A, B, C, bias;
    } edge[3];
    for (int k = 0; k < 3; ++k)
    {
        const int     j = (k + 1) % 3;
        const int64_t dx = X[j] - X[k], dy = Y[j] - Y[k];
        edge[k].A = -dy;
        edge[k].B = dx;
        edge[k].C = dy * X[k] - dx * Y[k];
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        edge[k].bias = topLeft ? 0 : -1;
    }

    for (int64_t py = row0; py <= row1; ++py)
    {
        int64_t lo = pipe.clipX0, hi = pipe.clipX1 - 1;
        bool    empty = false;
        for (int k = 0; k < 3 && !empty; ++k)
        {
            const Edge&   e = edge[k];
            const int64_t D = e.B * (py * 256) + e.C + e.bias;
            if (e.A > 0)
                lo = std::max(lo, CeilDiv(-D, e.A * 256));
            else if (e.A < 0)
                hi = std::min(hi, FloorDiv(D, -e.A * 256));
            else if (D < 0)
                empty = true;
        }
        if (!empty && lo <= hi)
            ShadeSpan(pipe, tri, seg, int(py), int(lo), int(hi + 1));
    }
}

void RasterLine(const PixelPipe& pipe, const ScreenVertex& a, const ScreenVertex& b, int attrCount,
                const int* attrSlots, bool lastPixel, Segment& seg)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    if (dx == 0 && dy == 0)
        return;
    const bool   xMajor = std::fabs(dx) >= std::fabs(dy);
    const double len = xMajor ? dx : dy; // along the major axis
    const double start = xMajor ? a.x : a.y;

    // Planes that vary along the major axis only.
    TriSetup tri;
    auto     plane = [&](double f0, double f1)
    {
        Plane        p;
        const double d = (f1 - f0) / len;
        p.dx = xMajor ? d : 0.0;
        p.dy = xMajor ? 0.0 : d;
        p.c = f0 - d * start;
        return p;
    };
    tri.z = plane(a.z, b.z);
    tri.q = plane(a.q, b.q);
    tri.perspective = a.q != b.q;
    tri.qConst = a.q;
    for (int i = 0; i < attrCount; ++i)
    {
        const int s = attrSlots[i];
        tri.attr[s] = tri.perspective ? plane(double(a.attr[s]) * a.q, double(b.attr[s]) * b.q)
                                      : plane(a.attr[s], b.attr[s]);
    }
    const ScreenVertex* const vv[3] = {&a, &b, &b};
    tri.diffuseConst = SameSlots(vv, kAttrDiffuse, 4);
    tri.specularConst = SameSlots(vv, kAttrSpecular, 4);
    tri.diffusePacked = PackSlots(a.attr + kAttrDiffuse);
    tri.specularPacked = PackSlots(a.attr + kAttrSpecular);

    // Pixels of the major axis from the start's pixel up to (and with LASTPIXEL including) the
    // end's pixel; the minor coordinate rounds to the nearest pixel centre.
    const int64_t first = int64_t(std::floor(start + 0.5));
    const int64_t last = int64_t(std::floor(start + len + 0.5));
    const int64_t step = len > 0 ? 1 : -1;
    const int64_t stop = lastPixel ? last + step : last;
    const double  slope = (xMajor ? dy : dx) / len;
    const double  minor0 = xMajor ? a.y : a.x;
    int64_t       runY = 0, runX0 = 0, runX1 = -1; // pending horizontal run of an x-major line
    auto          flush = [&]()
    {
        if (runX1 >= runX0)
            ShadeSpan(pipe, tri, seg, int(runY), int(runX0), int(runX1 + 1));
        runX1 = runX0 - 1;
    };
    for (int64_t m = first; m != stop; m += step)
    {
        const int64_t n = int64_t(std::floor(minor0 + (double(m) - start) * slope + 0.5));
        const int64_t px = xMajor ? m : n, py = xMajor ? n : m;
        if (px < pipe.clipX0 || px >= pipe.clipX1 || py < pipe.clipY0 || py >= pipe.clipY1)
            continue;
        if (xMajor && runX1 >= runX0 && py == runY && (px == runX1 + 1 || px == runX0 - 1))
        {
            runX0 = std::min(runX0, px);
            runX1 = std::max(runX1, px);
            continue;
        }
        flush();
        runY = py;
        runX0 = runX1 = px;
    }
    flush();
}

} // namespace raster
} // namespace qp
