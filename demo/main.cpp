// Quarn 4D demo: a first-person walk through a generated level of rooms and corridors, with an
// animated figure, a particle fountain, a light and fog and a text overlay.
//   quarn_demo [--frames N] [--choose] [--video FILE] [--assets DIR] [--mode WxHxBITS] [--shots N]
//              [--lose-device N] [--capture DIR]
// With a display it runs in a window until Escape; without one (or with --frames) it walks a
// scripted path for N frames, writes screenshots and prints a summary.
#include "demo.h"
#include "game.h"
#include "input.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef QDEMO_ASSET_DIR
#define QDEMO_ASSET_DIR "assets"
#endif

namespace
{

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (demo::Input::HandleMessage(message, wParam, lParam))
        return 0;
    if (message == WM_DESTROY)
    {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void Usage(const char* self)
{
    std::fprintf(stderr,
                 "usage: %s [--frames N] [--choose] [--video FILE] [--assets DIR]\n"
                 "          [--mode WIDTHxHEIGHTxBITS] [--shots N] [--lose-device N]\n"
                 "          [--capture DIR]\n"
                 "  --frames N   walk the scripted path for N frames, then print a summary\n"
                 "               (the default without a display: 240)\n"
                 "  --choose     choose adapter, device and mode in the selection dialog\n"
                 "  --video FILE play a video clip before the level\n"
                 "  --assets DIR the generated assets (default: the build's demo/assets)\n"
                 "  --mode       the wanted display mode (default 800x600x32; on a display\n"
                 "               the desktop's size)\n"
                 "  --shots N    screenshots of a scripted run (default 4)\n"
                 "  --lose-device N  the device is lost at frame N and given back three frames\n"
                 "               later, as when the user switches away (Linux platform only)\n"
                 "  --capture DIR  scripted run on a simulated clock of 30 frames a second; the\n"
                 "               shot frames are read from the back buffer into DIR/frameN.bmp\n",
                 self);
}

// A display is there unless the platform runs headless (no X or Wayland display, or
// QUARN_HEADLESS=1 as in the test runner).
bool HaveDisplay()
{
    const char* headless = std::getenv("QUARN_HEADLESS");
    if (headless && std::strcmp(headless, "1") == 0)
        return false;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

bool ParseInt(const char* text, int lo, int hi, int& out)
{
    char*      end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || end == text || v < lo || v > hi)
        return false;
    out = int(v);
    return true;
}

bool Parse(int argc, char** argv, demo::Options& o)
{
    o.assets = QDEMO_ASSET_DIR;
    bool framesGiven = false, modeGiven = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool        hasValue = i + 1 < argc;
        if (arg == "--frames" && hasValue)
        {
            if (!ParseInt(argv[++i], 1, 1000000, o.frames))
                return false;
            framesGiven = true;
        }
        else if (arg == "--choose")
            o.choose = true;
        else if (arg == "--video" && hasValue)
            o.video = argv[++i];
        else if (arg == "--assets" && hasValue)
            o.assets = argv[++i];
        else if (arg == "--shots" && hasValue)
        {
            if (!ParseInt(argv[++i], 0, 100, o.shots))
                return false;
        }
        else if (arg == "--capture" && hasValue)
            o.capture = argv[++i];
        else if (arg == "--lose-device" && hasValue)
        {
            if (!ParseInt(argv[++i], 1, 1000000, o.loseAt))
                return false;
        }
        else if (arg == "--mode" && hasValue)
        {
            if (std::sscanf(argv[++i], "%dx%dx%d", &o.width, &o.height, &o.bits) != 3 ||
                o.width < 320 || o.height < 200 || o.width > 8192 || o.height > 8192 ||
                (o.bits != 16 && o.bits != 32 && o.bits != 24))
                return false;
            modeGiven = true;
        }
        else
            return false;
    }
    if (o.assets.empty() || o.assets.back() != '/')
        o.assets += '/';
    o.scripted = framesGiven || !HaveDisplay();
    if (!o.scripted && !modeGiven)
    {
        // Full screen on a display: the desktop's own size is the mode to ask for.
        const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
        if (w >= 640 && h >= 400)
        {
            o.width = w;
            o.height = h;
        }
    }
    if (o.scripted && !framesGiven)
        o.frames = 240;
    return true;
}

// Plays the clip in the game's window and returns when it ends or Escape is pressed.
bool PlayVideo(const std::string& file, HWND window)
{
    qVidPlayer player;
    std::string name = file;
    if (!player.Init(&name[0], window))
    {
        std::fprintf(stderr, "demo: cannot play %s\n", file.c_str());
        return false;
    }
    std::printf("video: %s\n", file.c_str());
    const bool ok = player.Render(nullptr, 2.0f); // twice its own size, centred
    player.Shutdown();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // a watching test sees every line at once
    demo::Options options;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        Usage(argv[0]);
        return 0;
    }
    if (!Parse(argc, argv, options))
    {
        Usage(argv[0]);
        return 2;
    }
    std::printf("Quarn 4D demo: %s\n", options.scripted ? "scripted walk" : "interactive walk");

    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "QuarnDemo";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "QuarnDemo", "Quarn 4D demo", WS_POPUP | WS_VISIBLE, 0, 0,
                                  options.width, options.height, nullptr, nullptr, instance,
                                  nullptr);
    if (!window)
    {
        std::fprintf(stderr, "demo: cannot create the window\n");
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetForegroundWindow(window);
    SetFocus(window);

    if (!options.video.empty())
        PlayVideo(options.video, window);

    int         code = 1;
    demo::Game* game = new demo::Game; // large: the level's node pool comes with it
    if (game->Start(window, options))
        code = game->Run();
    game->Stop();
    delete game;
    DestroyWindow(window);
    return code;
}
