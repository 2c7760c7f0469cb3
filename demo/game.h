// Demo game loop: start-up of the device and every subsystem in the engine's order, the frame
// loop (timer, input, camera, level, objects, overlay, present), the lost-device reset with
// its callbacks, screenshots, and the shut-down in reverse order.
#ifndef QDEMO_GAME_H
#define QDEMO_GAME_H

#include "demo.h"
#include "input.h"
#include "overlay.h"
#include "scene.h"

#include <windows.h>

#include <string>
#include <vector>

namespace demo
{

class Game
{
public:
    Game();
    ~Game();
    // Device (default rule or the selection dialog), then the scene, overlay and input.
    bool Start(HWND window, const Options& options);
    // Runs until Escape (interactive) or for the scripted frames; the process's exit code.
    int  Run();
    void Stop();

private:
    bool Frame();
    void MoveInteractive(float seconds);
    void MoveScripted(int frame);
    void PlaceCamera();
    void Summary();

    static bool BeforeReset();
    static bool AfterReset();
    static bool ConfirmDevice(D3DCAPS8* caps, DWORD behavior, D3DFORMAT format);

    Options     m_options;
    HWND        m_window;
    qD3DManager m_manager;
    qD3DCamera  m_camera;
    qTimer      m_timer;
    Scene       m_scene;
    Overlay     m_overlay;
    Input       m_input;
    bool        m_started;
    bool        m_quit;
    int         m_frame;
    int         m_width, m_height;
    qVector3    m_pos;
    float       m_yaw, m_pitch;       // wanted view angles
    float       m_camYaw, m_camPitch; // what the camera has been turned by so far
    qVector3    m_lastPrinted;
    float       m_lastPrintTime;
    long long   m_polysDrawn;
    int         m_resets;
    bool        m_lost; // --lose-device: lost by the demo, not yet given back
    std::vector<std::string> m_shots;
    int                      m_captures; // --capture: frames written so far

    static Game* s_game; // for the reset callbacks, which take no argument
};

} // namespace demo

#endif
