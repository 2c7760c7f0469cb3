// Compares two frames of the check program (24-bit BMP files of one size) for the same
// geometry rather than the same bytes: the mean structural similarity (SSIM) of their
// brightness, and how well their edges overlap (Sobel edges, matched within one pixel, as an
// F-score). Two renderers that draw the same scene agree on both even where their filtering,
// fog and rounding differ by a few levels; a missing, moved or mis-textured object drops them.
//
//   quarn_framecompare A.bmp B.bmp [--min-ssim S] [--min-tile T] [--min-edges E]
//                      [--ignore X,Y,W,H]   (tiles of this rectangle: not in the worst tile)
//
// Prints "ssim S tile T (at X,Y) edges E" (mean SSIM, the worst 64x64 tile's SSIM and its
// corner, edge F-score) and exits 1 when a measure is below its minimum, 2 on a bad file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// One channel of a frame (or its brightness), values 0..255, rows top first.
struct Grey
{
    int                width = 0;
    int                height = 0;
    std::vector<float> v;
    float              At(int x, int y) const { return v[size_t(y) * width + x]; }
};

struct Frame
{
    Grey channel[3]; // red, green, blue
    Grey brightness;
};

unsigned Le(const std::vector<unsigned char>& s, size_t at, int bytes)
{
    unsigned v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= unsigned(s[at + i]) << (8 * i);
    return v;
}

bool ReadBmp(const char* name, Frame& out)
{
    FILE* f = std::fopen(name, "rb");
    if (!f)
        return false;
    std::vector<unsigned char> s;
    unsigned char              buf[65536];
    size_t                     n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
        s.insert(s.end(), buf, buf + n);
    std::fclose(f);
    if (s.size() < 54 || s[0] != 'B' || s[1] != 'M' || Le(s, 28, 2) != 24)
        return false;
    const unsigned offset = Le(s, 10, 4);
    const int      w = int(Le(s, 18, 4)), h = int(Le(s, 22, 4));
    const size_t   row = (size_t(w) * 3 + 3) & ~size_t(3);
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || s.size() < offset + row * h)
        return false;
    for (Grey* g : {&out.channel[0], &out.channel[1], &out.channel[2], &out.brightness})
    {
        g->width = w;
        g->height = h;
        g->v.resize(size_t(w) * h);
    }
    for (int y = 0; y < h; ++y)
    {
        const unsigned char* p = &s[offset + row * size_t(h - 1 - y)];
        for (int x = 0; x < w; ++x, p += 3)
        {
            const size_t i = size_t(y) * w + x;
            out.channel[0].v[i] = p[2];
            out.channel[1].v[i] = p[1];
            out.channel[2].v[i] = p[0];
            out.brightness.v[i] = 0.114f * p[0] + 0.587f * p[1] + 0.299f * p[2];
        }
    }
    return true;
}

// SSIM of one channel over 8x8 windows every 4 pixels, with the usual constants for 8-bit
// values: the mean over the frame, and the worst mean of the 64x64 tiles, since one small
// object missing hardly moves the mean of a whole frame but ruins the tiles it covers. Each
// colour channel counts on its own: an object of another colour but similar brightness (or a
// texture with red and blue swapped) is a difference too.
struct SsimResult
{
    double mean = 0;
    double worstTile = 1;
    int    worstX = 0, worstY = 0; // top-left pixel of the worst tile
};

// A rectangle whose tiles do not count for the worst tile (text whose hinting differs between
// the two systems' font rasterisers); the mean still covers it.
struct Ignore
{
    int  x = 0, y = 0, w = 0, h = 0;
    bool Covers(int tx, int ty, int size) const
    {
        return w > 0 && h > 0 && tx < x + w && x < tx + size && ty < y + h && y < ty + size;
    }
};

SsimResult Ssim(const Grey& a, const Grey& b, const Ignore& ignore)
{
    const double        c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    const int           tile = 64;
    const int           tilesX = (a.width + tile - 1) / tile, tilesY = (a.height + tile - 1) / tile;
    std::vector<double> tileSum(size_t(tilesX) * tilesY, 0.0);
    std::vector<int>    tileCount(tileSum.size(), 0);
    double              sum = 0;
    int                 count = 0;
    for (int y0 = 0; y0 + 8 <= a.height; y0 += 4)
    {
        for (int x0 = 0; x0 + 8 <= a.width; x0 += 4)
        {
            double ma = 0, mb = 0, va = 0, vb = 0, cov = 0;
            for (int y = y0; y < y0 + 8; ++y)
                for (int x = x0; x < x0 + 8; ++x)
                    ma += a.At(x, y), mb += b.At(x, y);
            ma /= 64, mb /= 64;
            for (int y = y0; y < y0 + 8; ++y)
            {
                for (int x = x0; x < x0 + 8; ++x)
                {
                    const double da = a.At(x, y) - ma, db = b.At(x, y) - mb;
                    va += da * da, vb += db * db, cov += da * db;
                }
            }
            va /= 63, vb /= 63, cov /= 63;
            const double v =
                ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
            sum += v;
            ++count;
            const size_t t = size_t((y0 + 4) / tile) * tilesX + (x0 + 4) / tile;
            tileSum[t] += v;
            ++tileCount[t];
        }
    }
    SsimResult r;
    r.mean = count ? sum / count : 0;
    for (size_t t = 0; t < tileSum.size(); ++t)
    {
        const int tx = int(t % tilesX) * tile, ty = int(t / tilesX) * tile;
        if (tileCount[t] && !ignore.Covers(tx, ty, tile) && tileSum[t] / tileCount[t] < r.worstTile)
        {
            r.worstTile = tileSum[t] / tileCount[t];
            r.worstX = tx;
            r.worstY = ty;
        }
    }
    return r;
}

// Pixels whose Sobel gradient is strong: the outlines of objects and texture patterns.
std::vector<bool> Edges(const Grey& g)
{
    std::vector<bool> e(g.v.size(), false);
    for (int y = 1; y + 1 < g.height; ++y)
    {
        for (int x = 1; x + 1 < g.width; ++x)
        {
            const float gx = g.At(x + 1, y - 1) + 2 * g.At(x + 1, y) + g.At(x + 1, y + 1) -
                             g.At(x - 1, y - 1) - 2 * g.At(x - 1, y) - g.At(x - 1, y + 1);
            const float gy = g.At(x - 1, y + 1) + 2 * g.At(x, y + 1) + g.At(x + 1, y + 1) -
                             g.At(x - 1, y - 1) - 2 * g.At(x, y - 1) - g.At(x + 1, y - 1);
            e[size_t(y) * g.width + x] = gx * gx + gy * gy > 120.0f * 120.0f;
        }
    }
    return e;
}

// Share of the edge pixels of `from` that have an edge of `to` within one pixel.
double Matched(const std::vector<bool>& from, const std::vector<bool>& to, int w, int h,
               size_t& total)
{
    size_t hit = 0;
    total = 0;
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            if (!from[size_t(y) * w + x])
                continue;
            ++total;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                {
                    const int xx = x + dx, yy = y + dy;
                    found = xx >= 0 && yy >= 0 && xx < w && yy < h && to[size_t(yy) * w + xx];
                }
            hit += found;
        }
    }
    return total ? double(hit) / total : 1.0;
}

double EdgeOverlap(const Grey& a, const Grey& b)
{
    const std::vector<bool> ea = Edges(a), eb = Edges(b);
    size_t                  na = 0, nb = 0;
    const double            recall = Matched(ea, eb, a.width, a.height, na);
    const double            precision = Matched(eb, ea, a.width, a.height, nb);
    if (na == 0 && nb == 0)
        return 1.0;
    return recall + precision > 0 ? 2 * recall * precision / (recall + precision) : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: quarn_framecompare A.bmp B.bmp [--min-ssim S] [--min-tile T] "
                             "[--min-edges E] [--ignore X,Y,W,H]\n");
        return 2;
    }
    double minSsim = 0, minTile = 0, minEdges = 0;
    Ignore ignore;
    for (int i = 3; i + 1 < argc; i += 2)
    {
        if (!std::strcmp(argv[i], "--min-ssim"))
            minSsim = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--min-tile"))
            minTile = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--ignore") &&
                 std::sscanf(argv[i + 1], "%d,%d,%d,%d", &ignore.x, &ignore.y, &ignore.w,
                             &ignore.h) == 4)
            continue;
        else if (!std::strcmp(argv[i], "--min-edges"))
            minEdges = std::atof(argv[i + 1]);
    }
    Frame fa, fb;
    if (!ReadBmp(argv[1], fa) || !ReadBmp(argv[2], fb))
    {
        std::fprintf(stderr, "framecompare: %s or %s is no 24-bit bitmap\n", argv[1], argv[2]);
        return 2;
    }
    const Grey& a = fa.brightness;
    const Grey& b = fb.brightness;
    if (a.width != b.width || a.height != b.height)
    {
        std::printf("framecompare: sizes differ: %dx%d and %dx%d\n", a.width, a.height, b.width,
                    b.height);
        return 1;
    }
    SsimResult ssim;
    ssim.mean = 0;
    for (int c = 0; c < 3; ++c)
    {
        const SsimResult one = Ssim(fa.channel[c], fb.channel[c], ignore);
        ssim.mean += one.mean / 3;
        if (one.worstTile < ssim.worstTile)
        {
            ssim.worstTile = one.worstTile;
            ssim.worstX = one.worstX;
            ssim.worstY = one.worstY;
        }
    }
    const double edges = EdgeOverlap(a, b);
    const bool   ok = ssim.mean >= minSsim && ssim.worstTile >= minTile && edges >= minEdges;
    std::printf("ssim %.4f tile %.4f (at %d,%d) edges %.4f%s\n", ssim.mean, ssim.worstTile,
                ssim.worstX, ssim.worstY, edges, ok ? "" : "  (below the minimum)");
    return ok ? 0 : 1;
}
