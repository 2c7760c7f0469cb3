// Demo scene: loads the generated assets and draws them at the frame loop's fixed points. The
// level draws outside the game's scene (it opens one per polygon); figure and fountain inside.
#include "scene.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace demo
{
namespace
{
const float kPi = 3.14159265f;

// Fog and clear colour: a dusky blue, so fogged distance reads as depth.
const unsigned char kFogR = 40, kFogG = 48, kFogB = 64;

} // namespace

std::vector<std::string> ReadMd2FrameNames(const std::string& path)
{
    // The model keeps no frame names, so the game reads them from the file itself: header
    // fields 6 (vertices), 10 (frames) and 14 (offset of the frames), 16-byte names at 24.
    std::vector<std::string> names;
    FILE*                    f = std::fopen(path.c_str(), "rb");
    if (!f)
        return names;
    int32_t header[17];
    if (std::fread(header, 4, 17, f) == 17 && header[6] >= 0 && header[6] <= 4096 &&
        header[10] >= 0 && header[10] <= 512)
    {
        const long size = 40 + 4L * header[6];
        for (int i = 0; i < header[10]; ++i)
        {
            char name[17] = {};
            if (std::fseek(f, header[14] + i * size + 24, SEEK_SET) != 0 ||
                std::fread(name, 1, 16, f) != 16)
                break;
            names.push_back(name);
        }
    }
    std::fclose(f);
    return names;
}

Scene::Scene()
    :
      m_level(nullptr),
      m_levelLoaded(false),
      m_figureLoaded(false),
      m_fountainReady(false),
      m_skin(0xFFFF), m_spark(0xFFFF), m_levelSeconds(0), m_walkSeconds(0), m_measured(0),
      m_rendered(0)
{
}

Scene::~Scene() { Shutdown(); }

bool Scene::Init(const Options& options)
{
    char dir[256];
    std::snprintf(dir, sizeof dir, "%s", options.assets.c_str());
    char file[] = "level.txt";
    m_level = new DemoLevel;
    m_levelLoaded = m_level->Init(dir, file);
    m_describe = "level: qD3DBsp";
    if (!m_levelLoaded)
    {
        std::fprintf(stderr, "demo: cannot load the level %slevel.txt\n", dir);
        return false;
    }
    m_figurePos = qVector3(0.0f, 0.0f, 2.5f);
    m_fountainPos = qVector3(0.0f, 0.0f, 22.0f);
    const bool figure = InitFigure(options.assets);
    const bool fountain = InitFountain(options.assets);
    m_describe += figure ? ", figure: qMd2Model" : ", figure: none";
    m_describe += fountain ? ", fountain: qD3DParticleSystem" : ", fountain: none";
    return true;
}

bool Scene::InitFigure(const std::string& dir)
{
    m_skin = m_textures.LoadFromFile((dir + "figure.png").c_str());
    // Animations from the frame names: "run01".."run06" make the animation "run".
    for (const std::string& name : ReadMd2FrameNames(dir + "figure.md2"))
    {
        std::string base = name;
        while (!base.empty() && base.back() >= '0' && base.back() <= '9')
            base.pop_back();
        const int index = m_animations.empty() ? 0
                                               : m_animations.back().first +
                                                     m_animations.back().count;
        if (m_animations.empty() || m_animations.back().name != base)
            m_animations.push_back(Animation{base, index, 0});
        ++m_animations.back().count;
    }
    std::string path = dir + "figure.md2";
    m_figureLoaded = m_figure.Load(&path[0]) == 1;
    return m_figureLoaded;
}

bool Scene::InitFountain(const std::string& dir)
{
    m_spark = m_textures.LoadFromFile((dir + "spark.tga").c_str());
    std::string path = dir + "fountain.txt";
    if (!m_fountain.LoadPropsFromFile(&path[0]))
        return false;
    char name[] = "fountain";
    m_fountainReady = m_fountain.Init(name, 1, m_fountainPos, qVector3(0, 0, 0), false, 2000);
    return m_fountainReady;
}

void Scene::Shutdown()
{
    if (m_fountainReady)
        m_fountain.Shutdown();
    m_fountainReady = false;
    if (m_figureLoaded)
        m_figure.Destroy();
    m_figureLoaded = false;
    if (m_levelLoaded)
    {
        m_level->Shutdown();
    }
    m_levelLoaded = false;
    delete m_level;
    m_level = nullptr;
    m_textures.ReleaseTextureHandles();
}

void Scene::SetStates(int width, int height)
{
    qMatrix44 proj;
    proj.SetProjMatrix(kPi / 3.0f, float(height) / float(width), 0.1f, 80.0f);
    pDev->SetTransform(D3DTS_PROJECTION, reinterpret_cast<D3DMATRIX*>(&proj));

    // A warm point light under the first hall's ceiling and a soft ambient: they light the
    // figure (the level draws unlit, with its own vertex colours).
    m_light.Light_Set_Point(0, D3DCOLORVALUE{1.0f, 0.9f, 0.7f, 1.0f}, D3DCOLORVALUE{0, 0, 0, 1},
                            D3DCOLORVALUE{0.2f, 0.2f, 0.2f, 1.0f}, qVector3(0.0f, 3.5f, 1.0f),
                            20.0f, 1.0f, 0.05f, 0.0f);
    m_light.Light_Enable(0);
    D3DCOLORVALUE white{1, 1, 1, 1}, grey{0.9f, 0.9f, 0.9f, 1}, black{0, 0, 0, 1};
    m_light.Material_Set(0, white, grey, black, black, 0.0f);
    m_light.Material_Activate(0);
    m_light.Set_AmbientColor(0x00C0C0C0);

    // Linear fog from 6 to 40 units; the table form needs range fog, else the plain states.
    if (!m_light.Fog_Set(D3DFOG_LINEAR, 0.0f, 6.0f, 40.0f, kFogR, kFogG, kFogB, 255, true))
    {
        m_light.Fog_Color(D3DCOLOR_ARGB(255, kFogR, kFogG, kFogB));
        m_light.Fog_Mode(D3DFOG_LINEAR);
        m_light.Fog_Start(6.0f);
        m_light.Fog_End(40.0f);
        m_light.Fog_Enable();
    }
    pDev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    pDev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    pDev->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
}

bool Scene::BeforeReset()
{
    if (m_fountainReady)
        m_fountain.Shutdown(); // the settings stay, the point buffer and the particles go
    return true;
}

bool Scene::AfterReset()
{
    if (m_fountainReady)
    {
        char name[] = "fountain";
        m_fountainReady = m_fountain.Init(name, 1, m_fountainPos, qVector3(0, 0, 0), false, 2000);
        return m_fountainReady;
    }
    return true;
}

void Scene::DrawLevel(const qVector3& eye)
{
    qVector3 pos = eye;
    m_level->Render(pos);
}

void Scene::RenderLevel(const qVector3& eye, bool measure)
{
    if (!m_levelLoaded)
        return;
    qMiniTimer clock;
    clock.Init();
    if (measure)
    {
        // The walk alone: the same culling, binding and draw calls on a one-pixel viewport,
        // where rasterising costs next to nothing. Done before the clear, which wipes it.
        D3DVIEWPORT8 full, one;
        pDev->GetViewport(&full);
        one = full;
        one.Width = one.Height = 1;
        pDev->SetViewport(&one);
        clock.GetElapsedTime();
        DrawLevel(eye);
        m_walkSeconds += clock.GetElapsedTime();
        pDev->SetViewport(&full);
        ++m_measured;
    }
    pDev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                D3DCOLOR_XRGB(kFogR, kFogG, kFogB), 1.0f, 0);
    clock.GetElapsedTime();
    DrawLevel(eye);
    const double spent = clock.GetElapsedTime();
    if (measure)
        m_levelSeconds += spent;
    ++m_rendered;
}

void Scene::RenderObjects(float seconds, bool simulatedClock)
{
    RenderFigure(seconds);
    RenderFountain(seconds, simulatedClock);
}

void Scene::RenderFigure(float seconds)
{
    if (!m_figureLoaded || m_animations.empty())
        return;
    // The figure runs a circle round the first hall's centre, facing along its path, for
    // seven seconds of every ten, and stands waving for the other three.
    const Animation* run = &m_animations[0];
    const Animation* wave = &m_animations[0];
    for (const Animation& a : m_animations)
    {
        if (a.name == "run")
            run = &a;
        if (a.name == "wave")
            wave = &a;
    }
    const float cycle = std::fmod(seconds, 10.0f);
    const bool  running = cycle < 7.0f;
    const float angle = (std::floor(seconds / 10.0f) * 7.0f + (running ? cycle : 7.0f)) * 0.9f;
    qMatrix44   world; // turned to face along the circle, then moved onto it
    world.RotateY(-angle);
    world.Translate(m_figurePos.x + 1.8f * std::cos(angle), m_figurePos.y,
                    m_figurePos.z + 1.8f * std::sin(angle));
    pDev->SetTransform(D3DTS_WORLD, reinterpret_cast<D3DMATRIX*>(&world));
    m_textures.BindTexture(m_skin, 0);
    m_light.Enable_Lighting();
    const Animation* now = running ? run : wave;
    const int frame = now->first + int(seconds * 10.0f) % now->count;
    m_figure.Render(frame);
    qMatrix44 identity;
    pDev->SetTransform(D3DTS_WORLD, reinterpret_cast<D3DMATRIX*>(&identity));
}

void Scene::RenderFountain(float seconds, bool simulatedClock)
{
    if (!m_fountainReady)
        return;
    // The fountain's clock is the system's millisecond clock, the one its Init read; on the
    // simulated clock its first step counts as no time (that clock starts far below) and the
    // later ones step exactly a frame.
    m_fountain.Update(simulatedClock ? seconds : timeGetTime() / 1000.0f);
    m_textures.BindTexture(m_spark, 0);
    m_fountain.Render();
    // Back to what the rest of the frame expects: z writes on, no point sprites.
    pDev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    pDev->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
    pDev->SetRenderState(D3DRS_POINTSCALEENABLE, FALSE);
}

void DemoLevel::Fill(LevelStats& s) const
{
#ifdef _DEBUG
    s.statistics = true;
    s.polysLoaded = m_iPolysLoaded;
    s.splits = m_iSplits;
    s.nodes = m_iNodeCount;
    s.leaves = m_iLeafCount;
    s.polysDrawn = m_iPolysDrawn;
    s.trisDrawn = m_iTrisDrawn;
#else
    (void)s; // the release library keeps no statistics
#endif
}

LevelStats Scene::Stats() const
{
    LevelStats s;
    if (m_level)
        m_level->Fill(s);
    return s;
}

} // namespace demo
