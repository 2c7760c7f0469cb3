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

#endif
