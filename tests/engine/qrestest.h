// Shared pieces of the rendering-resource suites (camera, lights and render states, buffers,
// texture manager): the device fixture with the engine's globals pointed at it, and the
// expected bytes of the debug library's error reports (box text and log).
#ifndef QRESTEST_H
#define QRESTEST_H

#include "qd3dtest.h"
#include "qtestutil.h"

#include "d3d/qd3dglobals.h"

#include <d3d8.h>
#include <d3dx8.h>
#include <gtest/gtest.h>
#include <platctl.h>

#include <string>
#include <vector>

namespace restest
{

#ifdef _DEBUG
constexpr bool kDebug = true;
#else
constexpr bool kDebug = false;
#endif

// Line feeds as the log file holds them.
inline std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The symbolic name that the error box gives a result code.
inline std::string CodeName(HRESULT hr)
{
    char name[50] = {};
    D3DXGetErrorStringA(hr, name, sizeof(name));
    return name;
}

// One report of qEngineManager::Error(text, code): its box text is the code's name, the
// separator and the text; the log gets a line feed and the same.
struct Report
{
    std::string codeName;
    std::string text;

    std::string Box() const { return codeName + "\n --------------------- \n" + text; }
    std::string Log() const { return Crlf("\n" + Box()); }
};

// Everything the reports above leave behind: in the debug library exactly these boxes (stop
// icon, caption "Fehler in Quarn 4D!", no owner) and these log bytes, after the plain log lines
// logBefore; in the release library no box and no log byte at all.
inline void ExpectReports(const std::vector<Report>& reports, const std::string& logBefore = "")
{
    const std::vector<platctl::MessageBoxRecord> boxes = platctl::MessageBoxes();
    std::string                                  log = kDebug ? Crlf(logBefore) : "";
    if (kDebug)
    {
        ASSERT_EQ(reports.size(), boxes.size());
        for (size_t i = 0; i < reports.size(); ++i)
        {
            EXPECT_EQ(reports[i].Box(), boxes[i].text);
            EXPECT_EQ("Fehler in Quarn 4D!", boxes[i].caption);
            EXPECT_EQ(nullptr, boxes[i].owner);
            EXPECT_EQ(UINT(MB_ICONHAND | MB_OK), boxes[i].type);
            log += reports[i].Log();
        }
    }
    else
    {
        EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(log, qtest::ReadFile("debug.txt"));
}

inline void ExpectNoReports()
{
    ExpectReports({});
}

// The log bytes of plain log lines (debug library only; none in the release library).
inline void ExpectLog(const std::string& debugText)
{
    EXPECT_TRUE(platctl::MessageBoxes().empty());
    EXPECT_EQ(kDebug ? Crlf(debugText) : std::string(), qtest::ReadFile("debug.txt"));
}

// The device fixture with the engine's globals set to its Direct3D object and device for the
// test, and put back to null before the fixture releases them and counts what is left alive.
class EngineDeviceTest : public qtest::D3DTest
{
protected:
    void SetUp() override
    {
        qtest::D3DTest::SetUp();
        d3d = D3D();
        dev = Device();
        pD3D = d3d;
        pDev = dev;
    }
    void TearDown() override
    {
        pD3D = nullptr;
        pDev = nullptr;
        qtest::D3DTest::TearDown();
    }

    // Number of calls of a device method since the platform's controls were reset
    // ("SetRenderState"); tests compare it before and after an operation.
    static int Calls(const char* method)
    {
        return platctl::D3DCallCount(std::string("IDirect3DDevice8::") + method);
    }

    IDirect3D8*       d3d = nullptr; // the fixture's, also in pD3D
    IDirect3DDevice8* dev = nullptr; // the fixture's, also in pDev
};

// The same on a pure device, which hands back no render state and no transform. The virtual
// adapter's hardware device does not offer one, so this fixture makes a Direct3D object on an
// adapter that does, and its device on the fixture's window.
class PureDeviceTest : public EngineDeviceTest
{
protected:
    bool CreatesDevice() const override { return false; }
    void SetUp() override
    {
        EngineDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        platctl::D3DAdapterDesc adapter = platctl::D3DVirtualAdapter();
        for (platctl::D3DDeviceTypeDesc& d : adapter.devices)
        {
            if (d.type == D3DDEVTYPE_HAL)
                d.caps.DevCaps |= D3DDEVCAPS_PUREDEVICE;
        }
        platctl::SetD3DAdapters({adapter});
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(nullptr, d3d);
        qtest::D3DDeviceConfig config;
        config.behavior = D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING;
        D3DPRESENT_PARAMETERS params = PresentParams(config);
        ASSERT_EQ(D3D_OK, d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, Window(),
                                            config.behavior, &params, &dev));
        pD3D = d3d;
        pDev = dev;
    }
    void TearDown() override
    {
        if (dev)
        {
            EXPECT_EQ(0u, dev->Release());
        }
        if (d3d)
        {
            EXPECT_EQ(0u, d3d->Release());
        }
        dev = nullptr;
        d3d = nullptr;
        EngineDeviceTest::TearDown();
    }
};

} // namespace restest

#endif
