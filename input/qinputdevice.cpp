// The steps qKeyboard and qMouse share: initialisation with its failure reports, the counted
// shutdown, reading with re-acquisition after lost input, and the references of copies.
#include "input/qinputdevice_internal.h"

#include "system/qreport.h"

bool qInputDeviceInit(const qInputDeviceDesc& desc, const qInputDevice& self, HRESULT& hr,
                      HINSTANCE instance, HWND window)
{
    if (self.device)
    {
        ++self.initCount;
        return true;
    }
    if (!self.input.Init(instance))
        return false; // qInput has written its line
    hr = self.input.GetInput()->CreateDevice(*desc.guid, &self.device, nullptr);
    if (FAILED(hr))
    {
        self.device = nullptr;
        qReportError(desc.createFailed, hr);
        self.input.Shutdown(); // the count just taken goes back with the failure
        return false;
    }
    ++self.initCount;
    hr = self.device->SetDataFormat(desc.format);
    if (FAILED(hr))
    {
        qInputDeviceShutdown(self);
        qReportLog(desc.formatFailed);
        return false;
    }
    hr = self.device->SetCooperativeLevel(window, desc.level);
    if (FAILED(hr))
    {
        qInputDeviceShutdown(self);
        qReportLog(desc.levelFailed);
        return false;
    }
    self.device->Acquire(); // when this fails, Read or Activate acquires later
    self.active = true;
    return true;
}

bool qInputDeviceShutdown(const qInputDevice& self)
{
    if (--self.initCount <= 0 && self.device)
    {
        qInputDeviceRelease(self.device);
        self.input.Shutdown();
        self.active = false;
        return false;
    }
    return true;
}

bool qInputDeviceRead(const qInputDeviceDesc& desc, IDirectInputDevice8A* device, void* state,
                      HRESULT& hr)
{
    hr = device->GetDeviceState(desc.stateSize, state);
    if (SUCCEEDED(hr))
        return true;
    if (hr != DIERR_INPUTLOST && !(desc.reacquireNotAcquired && hr == DIERR_NOTACQUIRED))
        return false;
    hr = device->Acquire();
    if (hr == E_ACCESSDENIED)
        return true; // the window is behind: the last state stays
    if (FAILED(hr))
    {
        qReportLog(desc.acquireFailed);
        return false;
    }
    hr = device->GetDeviceState(desc.stateSize, state);
    if (FAILED(hr))
    {
        qReportError(desc.stateFailed, hr);
        return false;
    }
    return true;
}

void qInputDeviceRelease(IDirectInputDevice8A*& device)
{
    // AddRef answers the new count: 2 means nobody but this owner holds the device.
    if (device->AddRef() <= 2)
        device->Unacquire();
    device->Release();
    device->Release();
    device = nullptr;
}

void qInputDeviceShare(IDirectInputDevice8A* device, qInput& input)
{
    if (!device)
        return;
    device->AddRef();
    if (input.GetInput())
        input.Init(nullptr); // the object exists, so this only counts
}

void qInputDeviceAssign(IDirectInputDevice8A*& mine, IDirectInputDevice8A* theirs, qInput& input)
{
    qInputDeviceShare(theirs, input);
    if (mine)
    {
        qInputDeviceRelease(mine);
        input.Shutdown();
    }
    mine = theirs;
}

void qInputDeviceActivate(IDirectInputDevice8A* device, bool& active, HRESULT& hr)
{
    if (!device)
        return;
    hr = device->Acquire();
    if (SUCCEEDED(hr))
        active = true;
}

void qInputDeviceDeactivate(IDirectInputDevice8A* device, bool& active)
{
    if (!device)
        return;
    device->Unacquire();
    active = false;
}
