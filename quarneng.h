// Quarn 4D: one header for games. Includes every public header of the engine; link the
// library of the configuration you build for (quarnengd with _DEBUG, Quarneng without).
#ifndef QUARNENG_H
#define QUARNENG_H

#include "system/qexport.h"

// Foundation: maths (the quaternion exists in the debug configuration only), the log and
// error manager EM, and the timers.
#include "math/qvector3.h"
#include "math/qmatrix44.h"
#include "math/qquaternion.h"
#include "system/qenginemanager.h"
#include "system/qtimer.h"
#include "system/qproftimer.h"

// The device manager: Direct3D object and full-screen device (pD3D, pDev), enumeration and
// selection dialog, lost-device reset, screenshots.
#include "d3d/qd3dmanager.h"

// Rendering resources: camera, lights, materials and render states, vertex and index buffers,
// and textures by number; all of them draw through the globals pD3D and pDev.
#include "d3d/qd3dglobals.h"
#include "d3d/qd3dcamera.h"
#include "d3d/qd3dlight.h"
#include "d3d/qd3dvertexbuffer.h"
#include "d3d/qd3dindexbuffer.h"
#include "d3d/qtexman.h"

// Scene content: keyframed MD2 models and point-sprite particle systems with property files.
#include "model/qmd2model.h"
#include "d3d/qd3dparticlesystem.h"

// Scene content: the BSP level (text polygon file, tree, frustum-culled drawing; the debug
// library adds its debug view).
#include "d3d/qd3dbsp.h"

// Input: the shared DirectInput 8 object, the keyboard and the mouse.
#include "input/qinput.h"
#include "input/qkeyboard.h"
#include "input/qmouse.h"

// Text: the texture font, its glyphs drawn from an installed Windows font through GDI.
#include "d3d/qd3dfont.h"

// Video playback: a clip through a DirectShow filter graph in the game's window.
#include "video/qvidplayer.h"

#endif
