// Quarn 4D demo: what its parts share. The options from the command line, and which engine
// subsystems this tree carries: each one plugs into the demo at one place (scene, overlay,
// input, video), and a part whose header is absent leaves its marked stand-in in charge.
#ifndef QDEMO_DEMO_H
#define QDEMO_DEMO_H

#include <quarneng.h>

#include <string>

// ---- Subsystems of the engine that this tree carries -----------------------------------------
#if __has_include("d3d/qd3dbsp.h")
#define QDEMO_HAVE_BSP 1
#include "d3d/qd3dbsp.h"
#else
#define QDEMO_HAVE_BSP 0
#endif
#if __has_include("d3d/qd3dfont.h")
#define QDEMO_HAVE_FONT 1
#include "d3d/qd3dfont.h"
#else
#define QDEMO_HAVE_FONT 0
#endif
#if __has_include("model/qmd2model.h")
#define QDEMO_HAVE_MD2 1
#include "model/qmd2model.h"
#else
#define QDEMO_HAVE_MD2 0
#endif
#if __has_include("d3d/qd3dparticlesystem.h")
#define QDEMO_HAVE_PARTICLES 1
#include "d3d/qd3dparticlesystem.h"
#else
#define QDEMO_HAVE_PARTICLES 0
#endif
#if __has_include("input/qkeyboard.h") && __has_include("input/qmouse.h")
#define QDEMO_HAVE_INPUT 1
#include "input/qkeyboard.h"
#include "input/qmouse.h"
#else
#define QDEMO_HAVE_INPUT 0
#endif
#if __has_include("video/qvidplayer.h")
#define QDEMO_HAVE_VIDEO 1
#include "video/qvidplayer.h"
#else
#define QDEMO_HAVE_VIDEO 0
#endif

namespace demo
{

struct Options
{
    int         frames = 0;      // scripted run of this many frames; 0: interactive with a display
    bool        scripted = false; // no display, or --frames given
    bool        choose = false;  // --choose: adapter, device and mode from the selection dialog
    std::string video;           // --video FILE: clip played before the level
    std::string assets;          // directory of the generated assets, ending in '/'
    int         width = 800;     // wanted display mode
    int         height = 600;
    int         bits = 32;
    int         shots = 4;       // screenshots of a scripted run
    int         loseAt = 0;      // --lose-device N: the device is lost at frame N (0: never)
};

// One line naming the subsystems in use, for the start of the run's output.
std::string SubsystemLine();

} // namespace demo

#endif
