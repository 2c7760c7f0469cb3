// libFuzzer target for the BSP level: any byte string, written as a level file and loaded by
// qD3DBsp::Init with its texture manager on a headless device, must load into a sound tree
// (every inner node with both children, every polygon within its arrays) or fail cleanly, and
// a frame of the loaded level must draw. The level's sources are compiled into this target.
#include "d3d/qd3dbsp.h"
#include "d3d/qd3dglobals.h"

#include <d3d8.h>
#include <platctl.h>
#include <windows.h>

#include <initializer_list>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <unistd.h>

namespace
{

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

class Level : public qD3DBsp
{
public:
    // The tree's promises: inner nodes have both children from the pool and no polygons,
    // leaves have their polygons, and every polygon fits its records.
    void CheckTree(const qNode_tag* node, int depth)
    {
        Check(depth <= MAX_NODES);
        if (node->bIsLeaf)
        {
            Check(node->iNumPolys >= 0 && (node->iNumPolys == 0) == (node->pPolys == nullptr));
            for (int i = 0; i < node->iNumPolys; ++i)
            {
                const qPoly_tag& p = node->pPolys[i];
                Check(p.iNumVertices >= 3 && p.iNumVertices <= 20);
                Check(p.iNumIndices >= 0 && p.iNumIndices <= 40 && p.iNumIndices % 3 == 0);
                for (int k = 0; k < p.iNumIndices; ++k)
                    Check(p.awIndices[k] < p.iNumVertices);
            }
            return;
        }
        Check(node->pFront && node->pBack && !node->pPolys);
        for (const qNode_tag* child : {node->pFront, node->pBack})
            Check(child >= m_NodePool && child < m_NodePool + m_iNodesUsed);
        CheckTree(node->pFront, depth + 1);
        CheckTree(node->pBack, depth + 1);
    }
    void CheckAll()
    {
        Check(m_iNodesUsed >= 0 && m_iNodesUsed <= MAX_NODES - 2 + 2);
        CheckTree(&m_Root, 0);
    }
};

Level*      g_level = nullptr;
char        g_dir[] = "/tmp/quarn_fuzz_level_XXXXXX";
std::string g_levelDir; // g_dir with its separator: the level's directory
std::string g_levelFile;

// The files of the run go with it.
void RemoveFiles()
{
    unlink(g_levelFile.c_str());
    unlink((g_levelDir + "t.ppm").c_str());
    rmdir(g_dir);
}

void WriteBytes(const char* name, const void* data, size_t size)
{
    FILE* f = fopen(name, "wb");
    Check(f != nullptr);
    if (size)
        Check(fwrite(data, 1, size, f) == size);
    fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A directory of its own, with the one texture that seeds name. The current directory
    // stays: libFuzzer reads the corpus named relative to it after this.
    Check(mkdtemp(g_dir) != nullptr);
    g_levelDir = std::string(g_dir) + "/";
    g_levelFile = g_levelDir + "level.txt";
    atexit(RemoveFiles);
    const unsigned char ppm[] = "P6\n1 1\n255\n\x80\x40\x20";
    WriteBytes((g_levelDir + "t.ppm").c_str(), ppm, sizeof(ppm) - 1);

    platctl::SetHeadless(true);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QuarnFuzzLevel";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "QuarnFuzzLevel", "level", WS_POPUP, 0, 0, 64, 64, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    Check(window != nullptr);
    pD3D = Direct3DCreate8(D3D_SDK_VERSION);
    Check(pD3D != nullptr);
    D3DPRESENT_PARAMETERS pp = {};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    Check(pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                             D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &pDev) == D3D_OK);
    // The draws are checked and counted; the pixels are not what is fuzzed here.
    platctl::SetD3DSkipRaster(true);
    g_level = new Level;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteBytes(g_levelFile.c_str(), data, size);
    std::string dir = g_levelDir;
    char        file[] = "level.txt";
    if (g_level->Init(&dir[0], file))
    {
        g_level->CheckAll();
        qVector3 camera(0.5f, 0.5f, -3.0f);
        Check(g_level->Render(camera));
    }
    else
    {
        qVector3 camera;
        Check(!g_level->Render(camera));
    }
    g_level->Shutdown();
    return 0;
}
