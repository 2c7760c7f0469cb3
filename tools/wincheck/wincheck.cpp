// Cross-system check program: the same source builds on Linux (against our platform layer) and
// on Windows (against the system's Direct3D 8, run under Wine by scripts/check-wine). It opens
// the device through qD3DManager, renders a fixed scene along a fixed camera path with what the
// engine offers (camera, buffers, PNG/JPEG/BMP textures, lights, fog, a particle fountain on
// a simulated clock, a caption in the texture font) and writes each frame of the path as a
// 24-bit BMP, read from the back buffer before Present, so that the frames of the two systems
// can be compared. With --dialog the device is chosen in the selection dialog.
//
//   quarn_wincheck [--out DIR] [--dialog] [--input] [--video FILE] [--frames N]
//
// Exit code 0 when every step worked; the failing step is printed otherwise.
#include "backbuffer.h"

#include <quarneng.h>

#include <windows.h>
#include <d3d8.h>
#include <d3dx8.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <atomic>
#include <thread>
#endif

namespace
{

const UINT  kWidth = 800; // the virtual desktop's size under Wine: no mode change needed
const UINT  kHeight = 600;
const float kPi = 3.14159265358979f;

bool Fail(const char* step)
{
    std::printf("wincheck: FAILED: %s\n", step);
    std::fflush(stdout);
    return false;
}

bool Fail(const char* step, HRESULT hr)
{
    std::printf("wincheck: FAILED: %s (0x%08x)\n", step, (unsigned)hr);
    std::fflush(stdout);
    return false;
}

// ---- Vertices -----------------------------------------------------------------------------

struct TexVertex // the engine's shared 24-byte layout: position, diffuse, u/v (FVF 0x142)
{
    float x, y, z;
    DWORD diffuse;
    float u, v;
};
const DWORD kTexFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct LitVertex // position and normal, coloured by the material and the lights
{
    float x, y, z;
    float nx, ny, nz;
};
const DWORD kLitFVF = D3DFVF_XYZ | D3DFVF_NORMAL;

// The textured quads: floor (tiled checker), back wall (JPEG), a decal with alpha in front of
// the wall (PNG with transparency), a pillar from a BMP. Each quad is four vertices, wound
// clockwise as the camera sees it from the front.
void Quad(std::vector<TexVertex>& v, const float (&p)[4][3], float us, float vs, DWORD colour)
{
    const float uv[4][2] = {{0, vs}, {0, 0}, {us, 0}, {us, vs}};
    for (int i = 0; i < 4; ++i)
        v.push_back({p[i][0], p[i][1], p[i][2], colour, uv[i][0], uv[i][1]});
}

std::vector<TexVertex> TexturedQuads()
{
    std::vector<TexVertex> v;
    const float            floor[4][3] = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
    Quad(v, floor, 6, 6, 0xFFFFFFFF);
    const float wall[4][3] = {{-8, 0, 9}, {-8, 6, 9}, {8, 6, 9}, {8, 0, 9}};
    Quad(v, wall, 2, 1, 0xFFFFFFFF);
    const float decal[4][3] = {
        {-1.5f, 1.5f, 8.9f}, {-1.5f, 4.5f, 8.9f}, {1.5f, 4.5f, 8.9f}, {1.5f, 1.5f, 8.9f}};
    Quad(v, decal, 1, 1, 0xFFFFFFFF);
    const float pillar[4][3] = {{-5, 0, 4}, {-5, 5, 4}, {-4, 5, 4}, {-4, 0, 4}};
    Quad(v, pillar, 1, 3, 0xFFC0C0C0);
    return v;
}

// A box lit by the lights (no texture): six faces, outward normals.
std::vector<LitVertex> LitBox(float cx, float cy, float cz, float h)
{
    struct Face
    {
        float n[3], a[3], b[3]; // normal, and the two axes spanning the face
    };
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    std::vector<LitVertex> v;
    for (const Face& f : faces)
    {
        const float corner[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const auto& c : corner)
        {
            LitVertex p;
            p.x = cx + h * (f.n[0] + c[0] * f.a[0] + c[1] * f.b[0]);
            p.y = cy + h * (f.n[1] + c[0] * f.a[1] + c[1] * f.b[1]);
            p.z = cz + h * (f.n[2] + c[0] * f.a[2] + c[1] * f.b[2]);
            p.nx = f.n[0], p.ny = f.n[1], p.nz = f.n[2];
            v.push_back(p);
        }
    }
    return v;
}

std::vector<WORD> QuadIndices(int quads)
{
    std::vector<WORD> ix;
    for (int q = 0; q < quads; ++q)
    {
        const WORD b = WORD(4 * q);
        const WORD tri[6] = {b, WORD(b + 1), WORD(b + 2), b, WORD(b + 2), WORD(b + 3)};
        ix.insert(ix.end(), tri, tri + 6);
    }
    return ix;
}

// ---- The fixed camera path ------------------------------------------------------------------

struct Viewpoint
{
    float x, y, z;    // eye
    float pitch, yaw; // radians
};
const Viewpoint kPath[] = {
    {0.0f, 2.0f, -7.0f, 0.10f, 0.00f},
    {-4.0f, 3.0f, -5.0f, 0.25f, 0.45f},
    {5.0f, 1.5f, -3.0f, 0.05f, -0.60f},
    {0.0f, 6.0f, -2.0f, 0.70f, 0.20f},
};
const int kPathLength = int(sizeof(kPath) / sizeof(kPath[0]));

class Scene
{
public:
    bool Init()
    {
        // Backslashes, as a Windows game writes its paths: the loader takes them on Linux too.
        const char* files[4] = {"assets\\checker.png", "assets\\wall.jpg", "assets\\decal.png",
                                "assets\\pillar.bmp"};
        for (int i = 0; i < 4; ++i)
        {
            m_tex[i] = m_texman.LoadFromFile(files[i]);
            if (m_texman.GetNumTextures() != i + 1)
                return Fail(files[i]);
        }
        const std::vector<TexVertex> quads = TexturedQuads();
        const std::vector<LitVertex> box = LitBox(2.5f, 1.0f, 3.0f, 1.0f);
        std::vector<WORD>            indices = QuadIndices(6);
        unsigned char*               data = (unsigned char*)quads.data();
        if (!m_quads.Init(sizeof(TexVertex), (unsigned)quads.size(), D3DUSAGE_WRITEONLY, kTexFVF,
                          D3DPOOL_MANAGED, unsigned(quads.size() * sizeof(TexVertex)), &data, 0))
            return Fail("vertex buffer of the textured quads");
        data = (unsigned char*)box.data();
        if (!m_box.Init(sizeof(LitVertex), (unsigned)box.size(), D3DUSAGE_WRITEONLY, kLitFVF,
                        D3DPOOL_MANAGED, unsigned(box.size() * sizeof(LitVertex)), &data, 0))
            return Fail("vertex buffer of the box");
        data = (unsigned char*)indices.data();
        const unsigned bytes = unsigned(indices.size() * sizeof(WORD));
        if (!m_indices.Init(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, bytes,
                            &data, 0))
            return Fail("index buffer");

        // One white directional light from above left front, a warm ambient, an orange
        // material; linear fog into a blue-grey.
        const D3DCOLORVALUE white = {1, 1, 1, 1}, none = {0, 0, 0, 0};
        if (!m_light.Light_Set_Directional(0, white, none, none, qVector3(0.5f, -1.0f, 0.7f)) ||
            !m_light.Light_Enable(0))
            return Fail("directional light");
        D3DCOLORVALUE diffuse = {1.0f, 0.55f, 0.1f, 1}, ambient = {0.3f, 0.2f, 0.1f, 1};
        D3DCOLORVALUE specular = none, emissive = none;
        m_light.Material_Set(0, diffuse, ambient, specular, emissive, 0.0f);
        if (!m_light.Set_AmbientColor(0xFF404040))
            return Fail("ambient colour");
        if (!m_light.Fog_Color(0xFF607080) || !m_light.Fog_Mode(D3DFOG_LINEAR) ||
            !m_light.Fog_Start(8.0f) || !m_light.Fog_End(30.0f))
            return Fail("fog states");
        // A caption in the corner through the texture font (GDI draws its glyphs).
        char face[] = "Arial";
        if (!m_font.Init(face, 14, qFONT_BOLD) || !m_font.Restore())
            return Fail("texture font");
        char caption[] = "Quarn 4D";
        SIZE size = {};
        if (!m_font.GetTextDimensions(caption, &size))
            return Fail("text dimensions");
        std::printf("wincheck: caption \"%s\" is %ldx%ld pixels\n", caption, (long)size.cx,
                    (long)size.cy);
        return InitFountain();
    }

    // A particle fountain beside the pillar, stepped on a simulated clock rather than the
    // real one, so that both systems draw the same particles: the engine's own random
    // sequence, the same steps. Time 0 is the first update; each frame of the path is drawn
    // half a second of 30 steps later than the one before.
    bool InitFountain()
    {
        char name[] = "fountain";
        if (!m_fountain.Init(name, 1, qVector3(-2.5f, 0.2f, 2.0f), qVector3(0, 0, 0), false, 300))
            return Fail("particle system");
        m_fountain.Set_Emitter_EmitPerSec(80.0f);
        m_fountain.Set_Par_PosVar(qVector3(0.2f, 0.0f, 0.2f));
        m_fountain.Set_Par_Vel(qVector3(0.0f, 3.5f, 0.0f));
        m_fountain.Set_Par_VelVar(qVector3(1.0f, 0.5f, 1.0f));
        m_fountain.Set_Par_Force(qVector3(0.0f, -4.0f, 0.0f));
        m_fountain.Set_Par_ForceVar(qVector3(0.0f, 0.0f, 0.0f));
        m_fountain.Set_Par_SizeStart(0.35f);
        m_fountain.Set_Par_SizeEnd(0.1f);
        m_fountain.Set_Par_SizeVar(0.05f);
        m_fountain.Set_Par_ColorStart(D3DCOLORVALUE{0.4f, 0.8f, 1.0f, 1.0f});
        m_fountain.Set_Par_ColorEnd(D3DCOLORVALUE{0.1f, 0.2f, 0.9f, 1.0f});
        m_fountain.Set_Par_ColorVar(D3DCOLORVALUE{0.1f, 0.1f, 0.0f, 0.0f});
        m_fountain.Set_Par_Lifetime(1.6f);
        m_fountain.Set_Par_LifetimeVar(0.3f);
        m_fountain.Update(0.0f); // the clock starts here
        m_fountainTime = 0.0f;
        return true;
    }

    bool StepFountain(float until)
    {
        while (m_fountainTime + 1.0f / 60.0f < until)
        {
            m_fountainTime += 1.0f / 30.0f;
            if (!m_fountain.Update(m_fountainTime))
                return Fail("particle update");
        }
        return true;
    }

    bool Render(const Viewpoint& at)
    {
        m_cam.Activate(at.x, at.y, at.z);
        m_cam.Rotate(at.pitch, at.yaw, 0.0f);
        if (!m_cam.Update())
            return Fail("camera update");
        qMatrix44 proj;
        proj.SetProjMatrix(kPi / 3.0f, float(kHeight) / float(kWidth), 0.5f, 100.0f);
        HRESULT hr = pDev->SetTransform(D3DTS_PROJECTION, reinterpret_cast<D3DMATRIX*>(&proj));
        if (FAILED(hr))
            return Fail("projection", hr);

        hr = pDev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF607080, 1.0f, 0);
        if (FAILED(hr) || FAILED(hr = pDev->BeginScene()))
            return Fail("Clear / BeginScene", hr);
        pDev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE); // the fountain leaves it off
        bool ok = m_indices.SetIndices(0) && StepFountain(1.5f + 0.5f * float(m_frames++));

        // Textured quads, unlit, fogged; the decal blends by its alpha.
        ok = ok && m_light.Disable_Lighting() && m_light.Fog_Enable() && m_quads.BindStream(0) &&
             m_quads.SetShader();
        for (int q = 0; ok && q < 4; ++q)
        {
            const bool blend = q == 2;
            pDev->SetRenderState(D3DRS_ALPHABLENDENABLE, blend ? TRUE : FALSE);
            pDev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            pDev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            ok = m_texman.BindTexture(m_tex[q], 0);
            ok =
                ok && SUCCEEDED(pDev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4 * q, 4, 6 * q, 2));
        }
        pDev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);

        // The lit box: no texture, the material and the directional light.
        m_texman.UnbindTexture(0);
        ok = ok && m_light.Enable_Lighting() && m_light.Material_Activate(0) &&
             m_light.Set_Shading_Gouraud() && m_box.BindStream(0) && m_box.SetShader() &&
             SUCCEEDED(pDev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 24, 0, 12));

        // The fountain: point sprites of the decal's disc, unlit, unfogged, added in.
        ok =
            ok && m_light.Fog_Disable() && m_texman.BindTexture(m_tex[2], 0) && m_fountain.Render();
        char caption[] = "Quarn 4D";
        ok = ok && m_font.DrawTextA(12.0f, 10.0f, 0xFFFFF080, caption, 0);
        hr = pDev->EndScene();
        if (!ok || FAILED(hr))
            return Fail("drawing the scene", hr);
        return true;
    }

    void Shutdown()
    {
        m_quads.Shutdown();
        m_box.Shutdown();
        m_indices.Shutdown();
        m_fountain.Shutdown();
        m_font.Invalidate();
        m_font.Shutdown();
        for (unsigned short id : m_tex)
            m_texman.RemoveTexture(id);
    }

private:
    qD3DTextureManager m_texman;
    unsigned short     m_tex[4] = {};
    qD3DVertexBuffer   m_quads;
    qD3DVertexBuffer   m_box;
    qD3DIndexBuffer    m_indices;
    qD3DLight          m_light;
    qD3DCamera         m_cam;
    qD3DParticleSystem m_fountain;
    qD3DFont           m_font;
    float              m_fountainTime = 0.0f; // simulated seconds of the last update
    int                m_frames = 0;          // frames drawn
};

// ---- Image files through D3DX ----------------------------------------------------------------

// Writes the first `keep` bytes of a file under another name: a damaged copy for the loader.
bool WriteCutCopy(const char* from, const char* to, long keep)
{
    std::vector<char> bytes(size_t(keep > 0 ? keep : 0));
    FILE*             f = std::fopen(from, "rb");
    if (!f)
        return false;
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    f = std::fopen(to, "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, n, f) == n;
    std::fclose(f);
    return ok;
}

// What D3DX makes of each image file, one line per file ("image NAME: hr, file size and
// format, texture format and levels"): the Linux decoders (libpng, libjpeg) and the Windows
// Imaging Component must agree on the size, the transparency and the errors.
bool ReportImages()
{
    if (!WriteCutCopy("assets/checker.png", "cut.png", 200) ||
        !WriteCutCopy("assets/wall.jpg", "cut.jpg", 700))
        return Fail("writing the damaged image copies");
    const char* files[] = {"assets\\checker.png", "assets\\wall.jpg", "assets\\decal.png",
                           "assets\\pillar.bmp",  "cut.png",          "cut.jpg",
                           "assets\\missing.png"};
    for (const char* name : files)
    {
        D3DXIMAGE_INFO     info = {};
        IDirect3DTexture8* texture = nullptr;
        const HRESULT      hr = D3DXCreateTextureFromFileExA(
                 pDev, name, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                 D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &texture);
        D3DSURFACE_DESC desc = {};
        DWORD           levels = 0;
        if (texture)
        {
            texture->GetLevelDesc(0, &desc);
            levels = texture->GetLevelCount();
            texture->Release();
        }
        std::printf("wincheck: image %s: 0x%08x, file %ux%u format %d, texture %ux%u format %d "
                    "levels %lu\n",
                    name, (unsigned)hr, info.Width, info.Height, (int)info.Format, desc.Width,
                    desc.Height, (int)desc.Format, (unsigned long)levels);
    }
    return true;
}

// The engine library's own module, which carries the dialog template.
HINSTANCE EngineModule()
{
#ifdef _DEBUG
    return (HINSTANCE)GetModuleHandleA("quarnengd");
#else
    return (HINSTANCE)GetModuleHandleA("Quarneng");
#endif
}

#ifdef _WIN32
// Windows only: watches the three runs of the selection dialog and writes what each one shows
// (frame text, list entries, selection) to dialog-N.txt, so the script that answers the runs
// with key presses knows when a run is up and which entries it offers. It only reads: the
// answers are real key presses from outside.
class DialogWatcher
{
public:
    explicit DialogWatcher(const std::string& dir) : m_dir(dir)
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~DialogWatcher()
    {
        m_stop = true;
        m_thread.join();
    }
    int Runs() const { return m_runs; }

private:
    void Run()
    {
        HWND last = nullptr;
        while (!m_stop)
        {
            HWND dlg = FindWindowExA(nullptr, nullptr, MAKEINTATOM(32770), nullptr);
            HWND list = dlg ? GetDlgItem(dlg, 1001) : nullptr;
            if (list && dlg != last && IsWindowVisible(dlg))
            {
                Sleep(200); // WM_INITDIALOG has filled the list before the dialog shows
                Report(dlg, list);
                last = dlg;
            }
            if (!dlg)
                last = nullptr;
            Sleep(50);
        }
    }
    void Report(HWND dlg, HWND list)
    {
        ++m_runs;
        char text[256] = {};
        GetDlgItemTextA(dlg, 1000, text, sizeof(text));
        std::string out = std::string("frame ") + text + "\n";
        GetDlgItemTextA(dlg, IDOK, text, sizeof(text));
        out += std::string("button ") + text + "\n";
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        out += "selected " + std::to_string((long)SendMessageA(list, LB_GETCURSEL, 0, 0)) + "\n";
        for (LRESULT i = 0; i < count; ++i)
        {
            std::string entry(size_t(SendMessageA(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
            SendMessageA(list, LB_GETTEXT, i, (LPARAM)&entry[0]);
            out += "entry " + std::string(entry.c_str()) + "\n";
        }
        const std::string name = m_dir + "/dialog-" + std::to_string(m_runs.load()) + ".txt";
        const std::string temp = name + ".part";
        if (FILE* f = std::fopen(temp.c_str(), "wb"))
        {
            std::fwrite(out.data(), 1, out.size(), f);
            std::fclose(f);
            std::rename(temp.c_str(), name.c_str()); // whole or not at all for the script
        }
        std::printf("wincheck: dialog run %d up:\n%s", m_runs.load(), out.c_str());
        std::fflush(stdout);
    }

    std::string       m_dir;
    std::atomic<bool> m_stop{false};
    std::atomic<int>  m_runs{0};
    std::thread       m_thread;
};
#endif

void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The keyboard and the mouse through DirectInput while the device is open: announces itself
// in input-ready.txt, then reads for up to 15 seconds until it has seen A, Space and the left
// mouse button down and a read with the mouse moving right, and reports what it saw. The script
// presses the keys and moves the mouse from outside (xdotool), as a person would.
bool RunInputCheck(HWND window, const std::string& dir)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    qKeyboard keyboard;
    qMouse    mouse;
    if (!keyboard.Init(instance, window) || !mouse.Init(instance, window))
        return Fail("DirectInput keyboard or mouse");
    int buttons = 0, axes = 0;
    mouse.GetCaps(buttons, axes);
    std::printf("wincheck: input devices open, mouse with %d buttons and %d axes\n", buttons, axes);
    if (FILE* f = std::fopen((dir + "/input-ready.txt").c_str(), "wb"))
        std::fclose(f);
    std::fflush(stdout);

    bool      keyA = false, space = false, button = false, right = false;
    const int kPolls = 1500; // 10 ms apart
    for (int i = 0; i < kPolls && !(keyA && space && button && right); ++i)
    {
        PumpMessages();
        if (keyboard.Read())
        {
            keyA = keyA || keyboard.IsDown(DIK_A);
            space = space || keyboard.IsDown(DIK_SPACE);
        }
        if (mouse.Read())
        {
            int x = 0, y = 0, z = 0;
            mouse.GetPosChange(x, y, z);
            right = right || x > 0;
            button = button || mouse.IsDown(0);
        }
        Sleep(10);
    }
    keyboard.Shutdown();
    mouse.Shutdown();
    std::printf("wincheck: input A %s, Space %s, left button %s, mouse %s\n",
                keyA ? "down" : "never", space ? "down" : "never", button ? "down" : "never",
                right ? "moved right" : "never moved right");
    return (keyA && space && button && right) || Fail("input: not everything was seen");
}

// A clip through the engine's DirectShow player in the game's window, before the device opens
// (where a game plays its intro): Init, Render to the clip's end, Shutdown.
int g_videoCallbacks = 0;

void OnVideoFrame()
{
    ++g_videoCallbacks;
}

bool PlayClip(const char* file, HWND window)
{
    qVidPlayer player;
    if (!player.Init(file, window))
    {
        player.Shutdown();
        return Fail("qVidPlayer::Init");
    }
    const bool ok = player.Render(OnVideoFrame, 1.0f);
    player.Shutdown();
    std::printf("wincheck: video %s, %s\n", ok ? "played" : "failed",
                g_videoCallbacks > 0 ? "callbacks called" : "no callback");
    return (ok && g_videoCallbacks > 0) || Fail("qVidPlayer::Render");
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

int main(int argc, char** argv)
{
    std::string out = ".";
    bool        dialog = false;
    bool        input = false;
    const char* video = nullptr;
    int         frames = kPathLength;
    for (int i = 1; i < argc; ++i)
    {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (!std::strcmp(argv[i], "--dialog"))
            dialog = true;
        else if (!std::strcmp(argv[i], "--video") && i + 1 < argc)
            video = argv[++i];
        else if (!std::strcmp(argv[i], "--input"))
            input = true;
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else
        {
            std::printf("usage: quarn_wincheck [--out DIR] [--dialog] [--input] [--video FILE] "
                        "[--frames N]\n");
            return 2;
        }
    }
    if (frames < 0 || frames > kPathLength)
        frames = kPathLength;

    WNDCLASSA wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QuarnWinCheck";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "QuarnWinCheck", "Quarn 4D check", WS_POPUP | WS_VISIBLE, 0, 0,
                                  kWidth, kHeight, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window)
        return Fail("CreateWindowExA") ? 0 : 1;
    PumpMessages();

    if (video && !PlayClip(video, window))
    {
        DestroyWindow(window);
        std::printf("wincheck: FAILED\n");
        return 1;
    }

    qD3DManager manager;
    bool        ok;
    {
#ifdef _WIN32
        DialogWatcher watcher(out);
#endif
        ok = manager.Init(window, EngineModule(), kWidth, kHeight, 32, 16, 0, false, dialog,
                          nullptr);
#ifdef _WIN32
        if (ok && dialog && watcher.Runs() != 3)
        {
            std::printf("wincheck: the dialog ran %d times instead of 3\n", watcher.Runs());
            ok = false;
        }
#endif
    }
    if (!ok || !pDev)
    {
        DestroyWindow(window);
        return Fail("qD3DManager::Init") ? 0 : 1;
    }
    D3DDISPLAYMODE mode;
    pDev->GetDisplayMode(&mode);
    std::printf("wincheck: device open, display mode %ux%u format %d\n", mode.Width, mode.Height,
                (int)mode.Format);

    Scene scene;
    ok = (!input || RunInputCheck(window, out)) && ReportImages() && scene.Init();
    for (int i = 0; ok && i < frames; ++i)
    {
        PumpMessages();
        const std::string name = out + "/frame" + std::to_string(i) + ".bmp";
        std::string       error;
        ok = scene.Render(kPath[i]);
        if (ok && !(ok = CaptureBackBuffer(name.c_str(), &error)))
            Fail(error.c_str());
        if (ok)
            std::printf("wincheck: frame %s\n", name.c_str());
        ok = ok && SUCCEEDED(pDev->Present(nullptr, nullptr, nullptr, nullptr));
    }
    scene.Shutdown();
    manager.Shutdown();
    DestroyWindow(window);
    std::printf("wincheck: %s\n", ok ? "OK" : "FAILED");
    return ok ? 0 : 1;
}
