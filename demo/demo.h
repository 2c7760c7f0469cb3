// Quarn 4D demo: what its parts share: the engine subsystems it drives and the options from
// the command line.
#ifndef QDEMO_DEMO_H
#define QDEMO_DEMO_H

#include <quarneng.h>

#include <string>

// ---- Subsystems --------------------------------------------------------------------------------
// Each one plugs into the demo at one place: the level and the objects in the scene, the font
// in the overlay, keyboard and mouse in the input, the video player in main.
#include "d3d/qd3dbsp.h"
#include "d3d/qd3dfont.h"
#include "d3d/qd3dparticlesystem.h"
#include "input/qkeyboard.h"
#include "input/qmouse.h"
#include "model/qmd2model.h"
#include "video/qvidplayer.h"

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
    std::string capture;         // --capture DIR: scripted frames on a simulated clock, the
                                 // shot frames read from the back buffer into DIR/frameN.bmp
};

// One line naming the subsystems in use, for the start of the run's output.
std::string SubsystemLine();

} // namespace demo

#endif
