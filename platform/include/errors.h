/* AMGetErrorTextA: readable text of a DirectShow or COM result code (libqpdshow). */
#ifndef QP_ERRORS_H
#define QP_ERRORS_H

#include "windef.h"
#include "vfwmsgs.h"

#define MAX_ERROR_TEXT_LEN 160

QP_EXTERN_C_BEGIN
/* Copies the text, cut to MaxLen - 1 characters and terminated, into pBuffer; answers the
   number of characters copied, 0 for a null buffer or length. Codes without a text of their own
   answer a generic one naming the code. */
QPLATAPI DWORD WINAPI AMGetErrorTextA(HRESULT hr, LPSTR pBuffer, DWORD MaxLen);
QP_EXTERN_C_END

#endif
