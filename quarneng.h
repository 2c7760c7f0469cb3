// Quarn 4D: one header for games. Includes every public header of the engine; link the
// library of the configuration you build for (quarnengd with _DEBUG, Quarneng without).
#ifndef QUARNENG_H
#define QUARNENG_H

#include "system/qexport.h"

#endif
