// Failure injection for the DirectShow and COM methods: each one starts with
// QP_DSHOW_INJECT("Interface::Method"), which answers the result platctl::FailCall set up for
// this call (and does nothing else), as every platform library's methods do.
#ifndef QP_DSHOW_INJECT_H
#define QP_DSHOW_INJECT_H

#include "win32/win32_internal.h"

#define QP_DSHOW_INJECT(method)                                 \
    do                                                          \
    {                                                           \
        const HRESULT injected_ = qp::InjectedResult(method);   \
        if (injected_ != S_OK)                                  \
            return injected_;                                   \
    } while (0)

#endif
