/* DirectShow, under its usual header name: the filter graph, its control interfaces, events,
   result codes and error texts (libqpdshow), and the COM runtime it needs. */
#ifndef QP_DSHOW_H
#define QP_DSHOW_H

#include "windows.h"
#include "objbase.h"
#include "strmif.h"
#include "control.h"
#include "evcode.h"
#include "uuids.h"
#include "errors.h"

#endif
