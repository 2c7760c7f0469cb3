// The process-wide Direct3D object and device that every rendering class reads directly.
// The device manager sets and releases them (and defines them in its source); the other
// rendering classes only use them, and this header lets them do so without the manager's.
#ifndef QD3DGLOBALS_H
#define QD3DGLOBALS_H

#include "system/qexport.h"

#include <d3d8.h>

extern QEXPORT IDirect3D8*       pD3D;
extern QEXPORT IDirect3DDevice8* pDev;

#endif
