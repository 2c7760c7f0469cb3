// Demo overlay: the text drawn over each frame (frame rate, polygons drawn, the level's BSP
// statistics in the debug library) with the engine's texture font, and the console's progress
// line of a scripted run. The font's device resources follow the reset callbacks.
#ifndef QDEMO_OVERLAY_H
#define QDEMO_OVERLAY_H

#include "demo.h"
#include "scene.h"

#include <string>

namespace demo
{

class Overlay
{
public:
    Overlay();
    ~Overlay();
    bool Init();
    void Shutdown();
    bool BeforeReset(); // font Invalidate
    bool AfterReset();  // font Restore

    // Inside the game's scene, last: the text lines for this frame.
    void Render(float fps, const LevelStats& stats, const qVector3& eye);
    bool HasFont() const;

    // Console progress of a scripted run: one line, rewritten in place on a terminal.
    static void Progress(int frame, int frames, float fps);
    static std::string Lines(float fps, const LevelStats& stats, const qVector3& eye);

private:
    qD3DFont m_font;
    bool     m_ready;
    bool     m_restored;
};

} // namespace demo

#endif
