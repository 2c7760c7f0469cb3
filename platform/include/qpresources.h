/* How a module carries its Windows resources on Linux. A shared library (or the executable)
   that has resources exports one data symbol, QUARNENG_RESOURCES, a table of entries that ends
   with an entry whose type is null. Each entry holds one resource in its Windows binary form
   (a dialog template exactly as the resource compiler writes it), so the functions that take a
   module handle (DialogBoxParamA) find them the Windows way. tools/rc generates the table from
   a resource script. */
#ifndef QP_QPRESOURCES_H
#define QP_QPRESOURCES_H

#include "windows.h"

typedef struct QP_RESOURCE
{
    LPCSTR      type;     /* RT_DIALOG, ... or a type name; null ends the table */
    LPCSTR      name;     /* "DEVICESELECTDLG", or MAKEINTRESOURCEA(id) */
    WORD        language; /* MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), ... */
    const void* data;     /* the resource's bytes, DWORD-aligned */
    DWORD       size;     /* in bytes */
} QP_RESOURCE;

/* The name of the exported table (extern "C", visibility default). */
#define QP_RESOURCE_TABLE_SYMBOL "QUARNENG_RESOURCES"

#endif
