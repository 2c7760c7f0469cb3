/* Multimedia timer: timeGetTime, milliseconds of the platform's clock. */
#ifndef QP_MMSYSTEM_H
#define QP_MMSYSTEM_H

#include "windef.h"

QP_EXTERN_C_BEGIN
QPLATAPI DWORD WINAPI timeGetTime(void);
QP_EXTERN_C_END

#endif
