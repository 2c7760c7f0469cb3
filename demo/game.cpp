// Demo game loop. The order of the calls follows the engine's frame loop: qTimer::Frame, input,
// camera, CheckReset, the level outside any scene, then one scene with the figure, the fountain
// and the overlay text, and Present.
#include "game.h"

#include "backbuffer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#ifndef _WIN32
#include <platctl.h> // --lose-device: the platform's switch for what a task switch does
#endif

namespace demo
{
namespace
{
const float kPi = 3.14159265f;
const float kWalkSpeed = 4.0f;     // units per second
const float kMouseTurn = 0.004f;   // radians per mouse count

// The scripted walk: through hall A past the figure, the corridor, hall B with the fountain
// and its pillars, the second corridor, into room C. Position and yaw (degrees) per key.
struct Key
{
    float x, y, z, yaw;
};
const Key kPath[] = {
    {0.0f, 1.7f, -4.5f, 0.0f},  {0.5f, 1.7f, -1.0f, 10.0f}, {0.0f, 1.7f, 4.0f, 0.0f},
    {0.0f, 1.7f, 10.0f, 0.0f},  {0.0f, 1.7f, 15.5f, 0.0f},  {1.0f, 1.7f, 18.0f, 40.0f},
    {4.0f, 1.7f, 21.0f, 90.0f}, {10.0f, 1.7f, 22.0f, 90.0f}, {17.0f, 1.7f, 22.0f, 90.0f},
    {20.0f, 1.7f, 23.0f, 60.0f}, {21.0f, 1.7f, 24.5f, 30.0f},
};
const int kPathKeys = int(sizeof kPath / sizeof kPath[0]);

} // namespace

Game* Game::s_game = nullptr;

Game::Game()
    : m_window(nullptr), m_started(false), m_quit(false), m_frame(0), m_width(0), m_height(0),
      m_yaw(0), m_pitch(0), m_camYaw(0), m_camPitch(0), m_lastPrintTime(-1.0f), m_polysDrawn(0),
      m_resets(0), m_lost(false), m_captures(0)
{
}

Game::~Game() { Stop(); }

bool Game::ConfirmDevice(D3DCAPS8* caps, DWORD behavior, D3DFORMAT format)
{
    (void)caps;
    (void)format;
    // A pure device hands back no transforms, and the level takes its view frustum from them:
    // the demo wants every other vertex-processing mode, not that one.
    return (behavior & D3DCREATE_PUREDEVICE) == 0;
}

bool Game::BeforeReset()
{
    // Default-pool resources go before the reset: the font's buffer and state blocks, the
    // fountain's point buffer.
    if (!s_game)
        return true;
    s_game->m_overlay.BeforeReset();
    s_game->m_scene.BeforeReset();
    return true;
}

bool Game::AfterReset()
{
    if (!s_game)
        return true;
    const bool font = s_game->m_overlay.AfterReset();
    const bool particles = s_game->m_scene.AfterReset();
    // Lights, fog and projection are the game's to send again.
    s_game->m_scene.SetStates(s_game->m_width, s_game->m_height);
    return font && particles;
}

bool Game::Start(HWND window, const Options& options)
{
    m_options = options;
    m_window = window;
    s_game = this;
    // The selection dialog is a resource of the engine library: its module goes with Init.
#ifdef _DEBUG
    HINSTANCE engine = (HINSTANCE)GetModuleHandleA("quarnengd");
#else
    HINSTANCE engine = (HINSTANCE)GetModuleHandleA("Quarneng");
#endif
    if (!m_manager.Init(window, engine, DWORD(options.width), WORD(options.height),
                        DWORD(options.bits), 16, 0, false, options.choose, ConfirmDevice))
    {
        std::fprintf(stderr, "demo: no Direct3D device (see debug.txt)\n");
        return false;
    }
    m_manager.SetResetFuncs(BeforeReset, AfterReset);
    D3DVIEWPORT8 vp;
    pDev->GetViewport(&vp);
    m_width = int(vp.Width);
    m_height = int(vp.Height);
    std::printf("device: %dx%d\n", m_width, m_height);

    m_pos = qVector3(kPath[0].x, kPath[0].y, kPath[0].z);
    if (!m_scene.Init(options))
        return false;
    m_scene.SetStates(m_width, m_height);
    const bool font = m_overlay.Init();
    m_input.Init(GetModuleHandleA(nullptr), window);
    std::printf("%s, overlay: %s, input: %s\n", m_scene.Describe().c_str(),
                font ? "qD3DFont" : "console only", m_input.Source());

    m_camera.Activate(m_pos.x, m_pos.y, m_pos.z);
    m_timer.Start(60.0f);
    m_started = true;
    return true;
}

void Game::Stop()
{
    if (!m_started)
        return;
    m_started = false;
    m_input.Shutdown();
    m_overlay.Shutdown();
    m_scene.Shutdown();
    m_manager.Shutdown();
    s_game = nullptr;
}

void Game::PlaceCamera()
{
    // The camera accumulates its angles, so it is turned by what is still missing.
    m_camera.Rotate(m_pitch - m_camPitch, m_yaw - m_camYaw, 0.0f);
    m_camPitch = m_pitch;
    m_camYaw = m_yaw;
    m_camera.SetPos(&m_pos);
    m_camera.Update();
}

void Game::MoveInteractive(float seconds)
{
    m_yaw += m_input.MouseX() * kMouseTurn;
    m_pitch += m_input.MouseY() * kMouseTurn;
    if (m_pitch > 1.3f)
        m_pitch = 1.3f;
    if (m_pitch < -1.3f)
        m_pitch = -1.3f;
    // A walk: W/S along the view's heading on the floor, A/D sideways.
    const float step = kWalkSpeed * seconds;
    const float fx = std::sin(m_yaw), fz = std::cos(m_yaw);
    float       dx = 0, dz = 0;
    if (m_input.Forward())
        dx += fx, dz += fz;
    if (m_input.Back())
        dx -= fx, dz -= fz;
    if (m_input.Right())
        dx += fz, dz -= fx;
    if (m_input.Left())
        dx -= fz, dz += fx;
    m_pos.x += dx * step;
    m_pos.z += dz * step;
}

void Game::MoveScripted(int frame)
{
    const float t = m_options.frames > 1 ? float(frame) / float(m_options.frames - 1) : 0.0f;
    const float at = t * (kPathKeys - 1);
    int         i = int(at);
    if (i >= kPathKeys - 1)
        i = kPathKeys - 2;
    const float f = at - i;
    const Key&  a = kPath[i];
    const Key&  b = kPath[i + 1];
    m_pos = qVector3(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
    m_yaw = (a.yaw + (b.yaw - a.yaw) * f) * kPi / 180.0f;
    m_pitch = 0.05f * std::sin(t * 6.0f * kPi); // a gentle nod as it walks
}

bool Game::Frame()
{
    m_timer.Frame();
    m_input.Read();
    if (m_input.Quit())
        return false;
    if (m_options.scripted)
        MoveScripted(m_frame);
    else
        MoveInteractive(m_timer.GetInterval() > 0.25f ? 0.25f : m_timer.GetInterval());
    PlaceCamera();

#ifndef _WIN32
    // --lose-device: lost as when the user switches away, back three frames later.
    if (m_options.loseAt && m_frame == m_options.loseAt && m_resets == 0 && !m_lost)
    {
        platctl::LoseDevice();
        m_lost = true;
        std::printf("device: lost at frame %d\n", m_frame);
    }
    else if (m_lost && m_frame == m_options.loseAt + 3)
    {
        platctl::RestoreDevice();
        m_lost = false;
    }
#endif
    if (!m_manager.CheckReset())
    {
        // Lost and ready to be reset: same mode, the callbacks release and restore.
        ++m_resets;
        if (m_manager.Reset(0, 0, 0, false))
            std::printf("device: reset at frame %d\n", m_frame);
        else
            std::fprintf(stderr, "demo: device reset failed\n");
        return true;
    }

    // A scripted run times the level walk every frame; an interactive one every 30th.
    const bool measure = m_options.scripted || m_frame % 30 == 0;
    m_scene.RenderLevel(m_pos, measure);
    const LevelStats stats = m_scene.Stats();
    m_polysDrawn += stats.polysDrawn;

    // --capture: a simulated clock of 30 frames a second drives the figure, the fountain and
    // the overlay's rate, so that every run (on every system) draws the same frames.
    const bool  capture = !m_options.capture.empty();
    const float seconds = capture ? float(m_frame) / 30.0f : m_timer.GetDuration();
    if (SUCCEEDED(pDev->BeginScene()))
    {
        m_scene.RenderObjects(seconds, capture);
        m_overlay.Render(capture ? 30.0f : m_timer.GetFramesPerSec(), stats, m_pos);
        pDev->EndScene();
    }

    // Screenshots: F12, and evenly along a scripted run. The manager's own numbering.
    const int every =
        m_options.scripted && m_options.shots > 0 ? m_options.frames / m_options.shots : 0;
    const bool scriptedShot = every > 0 && (m_frame + 1) % every == every / 2;
    if (capture && scriptedShot && m_captures < m_options.shots)
    {
        // Read before Present: Wine answers the front buffer with black.
        const std::string name =
            m_options.capture + "/frame" + std::to_string(m_captures++) + ".bmp";
        std::string error;
        if (CaptureBackBuffer(name.c_str(), &error))
            std::printf("capture: %s\n", name.c_str());
        else
            std::fprintf(stderr, "demo: capture failed: %s\n", error.c_str());
    }
    pDev->Present(nullptr, nullptr, nullptr, nullptr);
    ++m_frame;

    bool shot = m_input.ScreenShot();
    shot = shot || (scriptedShot && int(m_shots.size()) < m_options.shots);
    if (shot)
    {
        // The manager writes the first free name of its numbering: the same one found here.
        char name[64] = "";
        for (int n = 0; n < 1000; ++n)
        {
            std::snprintf(name, sizeof name, "screen shots/shot%03d.bmp", n);
            struct stat st;
            if (stat(name, &st) != 0)
                break;
        }
        if (m_manager.ScreenShot(nullptr))
        {
            m_shots.push_back(name);
            std::printf("screenshot: %s\n", name);
        }
        else
            std::fprintf(stderr, "demo: screenshot failed\n");
    }

    // The camera's position, whenever it has moved (at most four times a second).
    if (!m_options.scripted && seconds - m_lastPrintTime > 0.25f &&
        qVector3(m_pos - m_lastPrinted).Len() > 0.01f)
    {
        std::printf("camera: %.2f %.2f %.2f\n", m_pos.x, m_pos.y, m_pos.z);
        m_lastPrinted = m_pos;
        m_lastPrintTime = seconds;
    }

    if (m_options.scripted)
    {
        Overlay::Progress(m_frame, m_options.frames, m_timer.GetFramesPerSec());
        if (m_frame >= m_options.frames)
            return false;
    }
    return true;
}

int Game::Run()
{
    std::printf("camera: %.2f %.2f %.2f\n", m_pos.x, m_pos.y, m_pos.z);
    m_lastPrinted = m_pos;
    for (;;)
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
                m_quit = true;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (m_quit || !Frame())
            break;
    }
    Summary();
    return 0;
}

void Game::Summary()
{
    const float      duration = m_timer.GetDuration();
    const LevelStats stats = m_scene.Stats();
    std::printf("camera: %.2f %.2f %.2f (final)\n", m_pos.x, m_pos.y, m_pos.z);
    std::printf("summary: %d frames in %.2f s, average %.1f fps (qTimer)\n", m_frame, duration,
                duration > 0 ? m_frame / duration : 0.0f);
    std::printf("summary: %lld polygons drawn, %.1f per frame\n", m_polysDrawn,
                m_frame ? double(m_polysDrawn) / m_frame : 0.0);
    if (stats.statistics)
        std::printf("summary: level of %d polygons: %d splits, %d nodes, %d leaves\n",
                    stats.polysLoaded, stats.splits, stats.nodes, stats.leaves);
    else
        std::printf("summary: level of %d polygons (no BSP statistics in this library)\n",
                    stats.polysLoaded);
    const int n = m_scene.MeasuredFrames();
    if (n > 0)
    {
        const double walk = m_scene.WalkSeconds() / n * 1000.0;
        const double all = m_scene.LevelSeconds() / n * 1000.0;
        std::printf("summary: level %.2f ms per frame: walk %.2f ms, rasterisation %.2f ms "
                    "(%d frames measured)\n",
                    all, walk, all > walk ? all - walk : 0.0, n);
    }
    if (m_resets)
        std::printf("summary: %d device resets\n", m_resets);
    std::printf("summary: %d screenshots in \"screen shots/\"\n", int(m_shots.size()));
}

} // namespace demo
