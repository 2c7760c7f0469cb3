/* COM runtime (CoInitialize, CoCreateInstance follow with the video player's platform part). */
#ifndef QP_OBJBASE_H
#define QP_OBJBASE_H

#include "unknwn.h"

#endif
