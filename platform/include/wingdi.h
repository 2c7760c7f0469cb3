/* GDI of the platform layer (fonts and device-independent bitmaps follow with the font). */
#ifndef QP_WINGDI_H
#define QP_WINGDI_H

#include "windef.h"

#endif
