// Demo overlay through qD3DFont: the lines of Overlay::Lines drawn over the frame, and the
// console's progress line.
#include "overlay.h"

#include <cstdio>
#include <unistd.h>

namespace demo
{

Overlay::Overlay()
    : m_ready(false), m_restored(false)
{
}

Overlay::~Overlay() { Shutdown(); }

bool Overlay::Init()
{
    char face[] = "Arial";
    m_ready = m_font.Init(face, 12, 0);
    m_restored = m_ready && m_font.Restore();
    return m_ready && m_restored;
}

void Overlay::Shutdown()
{
    if (m_restored)
        m_font.Invalidate();
    if (m_ready)
        m_font.Shutdown();
    m_ready = m_restored = false;
}

bool Overlay::HasFont() const
{
    return m_ready && m_restored;
}

bool Overlay::BeforeReset()
{
    if (m_restored)
        m_font.Invalidate();
    m_restored = false;
    return true;
}

bool Overlay::AfterReset()
{
    if (m_ready)
        m_restored = m_font.Restore();
    return !m_ready || m_restored;
}

std::string Overlay::Lines(float fps, const LevelStats& stats, const qVector3& eye)
{
    char text[512];
    int  n = std::snprintf(text, sizeof text, "Quarn 4D demo   %.1f fps\npolygons drawn %d", fps,
                           stats.polysDrawn);
    if (stats.statistics)
        n += std::snprintf(text + n, sizeof text - n,
                           "  triangles %d\nlevel: %d polygons, %d splits, %d nodes, %d leaves",
                           stats.trisDrawn, stats.polysLoaded, stats.splits, stats.nodes,
                           stats.leaves);
    std::snprintf(text + n, sizeof text - n, "\nposition %.1f %.1f %.1f", eye.x, eye.y, eye.z);
    return text;
}

void Overlay::Render(float fps, const LevelStats& stats, const qVector3& eye)
{
    if (!HasFont())
        return;
    std::string text = Lines(fps, stats, eye);
    // One draw per line, yellow over a black shadow one pixel down and right, so the text
    // reads on the pale ceiling as on the dark fog; from the top left corner down.
    float y = 8.0f;
    for (size_t start = 0; start <= text.size();)
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        m_font.DrawTextA(9.0f, y + 1.0f, 0xFF000000, &line[0], 0);
        m_font.DrawTextA(8.0f, y, 0xFFFFFF40, &line[0], 0);
        y += 18.0f;
        start = end + 1;
    }
}

void Overlay::Progress(int frame, int frames, float fps)
{
    // On a terminal the line is rewritten in place; in a log one line per tenth of the run.
    static const bool tty = isatty(fileno(stderr)) != 0;
    if (tty)
    {
        std::fprintf(stderr, "\rframe %d/%d  %5.1f fps%s", frame, frames, fps,
                     frame == frames ? "\n" : "");
        std::fflush(stderr);
    }
    else if (frames >= 10 ? (frame % (frames / 10) == 0 || frame == frames) : true)
        std::fprintf(stderr, "frame %d/%d  %.1f fps\n", frame, frames, fps);
}

} // namespace demo
