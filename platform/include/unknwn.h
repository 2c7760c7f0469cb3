/* COM basics: GUIDs and IUnknown, with Windows' layout and reference-counting rules. */
#ifndef QP_UNKNWN_H
#define QP_UNKNWN_H

#include "windef.h"
#include "winerror.h"
#include <string.h>

/* Identifies interfaces and classes by 16-byte values and gives every interface its common root.
   DEFINE_GUID creates the named constants, the comparison helpers let a QueryInterface
   implementation match the requested one, and the STDMETHOD macros spell out interface
   declarations in the Windows style. Object lifetime runs through AddRef and Release. */
typedef struct _GUID
{
    DWORD Data1;
    WORD  Data2;
    WORD  Data3;
    BYTE  Data4[8];
} GUID;
/* IID and CLSID are aliases of one struct, so the compiler does not notice when one is passed in
   place of the other. */
typedef GUID IID;
typedef GUID CLSID;
typedef GUID* LPGUID;
typedef const GUID* LPCGUID;
typedef IID* LPIID;
typedef CLSID* LPCLSID;

#ifdef __cplusplus
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
/* Comparing raw bytes works because the fields leave no padding: 4 + 2 + 2 + 8 = 16. */
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)
#endif

/* A GUID defined in a header: one weak definition shared by every module (the Windows
   INITGUID dance is not needed with weak symbols). */
#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
    QP_EXTERN_C __attribute__((weak, visibility("default"))) const GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}

/* Declares the method virtual but not pure; an interface must append PURE, which supplies the "=
   0". */
#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define PURE = 0
#define THIS_
#define THIS void
#define DECLARE_INTERFACE(iface) struct iface
#define DECLARE_INTERFACE_(iface, base) struct iface : public base

#ifdef __cplusplus
DEFINE_GUID(IID_IUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

struct IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObj) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
protected:
    ~IUnknown() {}
};
typedef IUnknown* LPUNKNOWN;
#endif

#endif
