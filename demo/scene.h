// Demo scene: the level, the animated figure, the particle fountain, a light and fog, and the
// projection. The game loop calls it at the frame loop's fixed points: the level outside the
// game's scene, the rest inside; the reset callbacks reach it through BeforeReset/AfterReset.
#ifndef QDEMO_SCENE_H
#define QDEMO_SCENE_H

#include "demo.h"

#include <string>
#include <vector>

namespace demo
{

struct LevelStats
{
    bool statistics = false; // the counts below come from the level (debug library)
    int  polysLoaded = 0;
    int  splits = 0;
    int  nodes = 0;
    int  leaves = 0;
    int  polysDrawn = 0;     // in the last frame
    int  trisDrawn = 0;
};

// The level's build and frame statistics are protected members of the debug library's
// qD3DBsp: a game reads them through a class of its own.
class DemoLevel : public qD3DBsp
{
public:
    void Fill(LevelStats& stats) const;
};

class Scene
{
public:
    Scene();
    ~Scene();

    // After qD3DManager::Init: loads everything from the asset directory.
    bool Init(const Options& options);
    void Shutdown();

    // Device states the scene needs: projection, light, fog, filtering. After Init and after
    // every reset (the library sends none of them again).
    void SetStates(int width, int height);

    // Reset callbacks' share: the particle system's point buffer lives in the default pool.
    bool BeforeReset();
    bool AfterReset();

    // Outside the game's scene: the level, seen from eye. With measure, the walk is timed
    // once more on a one-pixel viewport first, so that walk and rasterisation can be told apart.
    void RenderLevel(const qVector3& eye, bool measure);
    // Inside the game's scene: the figure and the fountain at the time given (seconds).
    // simulatedClock: the fountain steps to `seconds` too instead of the system's clock.
    void RenderObjects(float seconds, bool simulatedClock = false);

    LevelStats Stats() const;
    // Seconds spent in the level's render so far, all of it, and its walk alone (one-pixel
    // viewport), with the number of frames measured.
    double LevelSeconds() const { return m_levelSeconds; }
    double WalkSeconds() const { return m_walkSeconds; }
    int    MeasuredFrames() const { return m_measured; }
    int    RenderedFrames() const { return m_rendered; }
    const std::string& Describe() const { return m_describe; }

private:
    bool  InitFigure(const std::string& dir);
    bool  InitFountain(const std::string& dir);
    void  RenderFigure(float seconds);
    void  RenderFountain(float seconds, bool simulatedClock);
    void  DrawLevel(const qVector3& eye);

    qD3DLight          m_light;
    DemoLevel*         m_level;         // large (its node pool): on the heap
    bool               m_levelLoaded;
    qMd2Model          m_figure;
    bool               m_figureLoaded;
    qD3DParticleSystem m_fountain;
    bool               m_fountainReady;
    qD3DTextureManager m_textures; // the figure's skin and the fountain's spark
    unsigned short     m_skin;
    unsigned short     m_spark;
    struct Animation
    {
        std::string name;
        int         first, count;
    };
    std::vector<Animation> m_animations; // from the figure file's frame names
    qVector3               m_figurePos;
    qVector3               m_fountainPos;
    double                 m_levelSeconds;
    double                 m_walkSeconds;
    int                    m_measured;
    int                    m_rendered;
    std::string            m_describe;
};

// The frame names of an MD2 file, in file order (empty when it cannot be read).
std::vector<std::string> ReadMd2FrameNames(const std::string& path);

} // namespace demo

#endif
