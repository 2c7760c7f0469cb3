/* Automation basics that the DirectShow control interfaces derive from: IDispatch and the
   string type BSTR. Our objects answer E_NOTIMPL to the IDispatch methods (no type library);
   the types they pass are declared only as far as the method signatures need them. */
#ifndef QP_OAIDL_H
#define QP_OAIDL_H

#include "unknwn.h"

typedef WCHAR   OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef OLECHAR* BSTR;
typedef LONG    DISPID;
typedef DWORD   LCID;
typedef double  DATE;

#ifdef __cplusplus
struct ITypeInfo;
struct tagVARIANT;
typedef struct tagVARIANT VARIANT;
struct tagDISPPARAMS;
typedef struct tagDISPPARAMS DISPPARAMS;
struct tagEXCEPINFO;
typedef struct tagEXCEPINFO EXCEPINFO;

DEFINE_GUID(IID_IDispatch, 0x00020400, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

struct IDispatch : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames,
                                                    LCID lcid, DISPID* rgDispId) = 0;
    virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid,
                                             WORD wFlags, DISPPARAMS* pDispParams,
                                             VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                             UINT* puArgErr) = 0;
protected:
    ~IDispatch() {}
};
#endif

#endif
