/* The Windows interfaces of the Linux platform layer, under their usual header name.
   Types keep their Windows widths (DWORD, LONG, HRESULT, UINT 32-bit; WPARAM/LPARAM pointer
   sized). Only the ANSI entry points exist and there are no A/W alias macros, so a method
   called DrawTextA or a member called MessageBox stays possible. */
#ifndef QP_WINDOWS_H
#define QP_WINDOWS_H

#include "windef.h"
#include "winerror.h"
#include "winbase.h"
#include "winuser.h"
#include "wingdi.h"
#include "mmsystem.h"
#include "objbase.h"

#endif
