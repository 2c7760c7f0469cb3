/* COM runtime: CoInitialize/CoUninitialize (counted per thread) and CoCreateInstance, from the
   DirectShow library (libqpdshow), with the values of Windows. */
#ifndef QP_OBJBASE_H
#define QP_OBJBASE_H

#include "unknwn.h"

/* Class contexts of CoCreateInstance */
#define CLSCTX_INPROC_SERVER  0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER   0x4
#define CLSCTX_REMOTE_SERVER  0x10
#define CLSCTX_INPROC         (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_ALL            (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

/* Concurrency models of CoInitializeEx (CoInitialize is the apartment-threaded one) */
#define COINIT_MULTITHREADED     0x0
#define COINIT_APARTMENTTHREADED 0x2

#ifdef __cplusplus
QP_EXTERN_C_BEGIN
/* S_OK for the first call on a thread, S_FALSE for each further one; every successful call
   needs its CoUninitialize. RPC_E_CHANGED_MODE when the thread chose the other model. */
QPLATAPI HRESULT WINAPI CoInitialize(LPVOID pvReserved);
QPLATAPI HRESULT WINAPI CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
QPLATAPI void WINAPI CoUninitialize(void);
/* Only CLSID_FilterGraph is registered. CO_E_NOTINITIALIZED before CoInitialize on the
   calling thread, REGDB_E_CLASSNOTREG for other classes, CLASS_E_NOAGGREGATION with an outer
   object, E_NOINTERFACE for an interface the object lacks. */
QPLATAPI HRESULT WINAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext,
                                         REFIID riid, LPVOID* ppv);
QP_EXTERN_C_END
#endif

#endif
