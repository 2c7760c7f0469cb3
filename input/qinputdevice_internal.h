// What qKeyboard and qMouse share (internal header, not installed): both are one DirectInput
// device in immediate mode on the shared object of qInput, and differ only in the device, its
// data format, cooperative level, report texts and the way Read treats a device that is not
// acquired. These helpers take the owner's fields by reference.
#ifndef QINPUTDEVICE_INTERNAL_H
#define QINPUTDEVICE_INTERNAL_H

#include "input/qinput.h"

#include <windows.h>
#include <dinput.h>

// The constant part of one kind of input device.
struct qInputDeviceDesc
{
    const GUID*         guid;          // GUID_SysKeyboard, GUID_SysMouse
    const DIDATAFORMAT* format;        // c_dfDIKeyboard, c_dfDIMouse2
    DWORD               level;         // DISCL_* flags of SetCooperativeLevel
    DWORD               stateSize;     // bytes GetDeviceState fills
    bool                reacquireNotAcquired; // Read acquires after DIERR_NOTACQUIRED too
    const char*         createFailed;  // error box and log
    const char*         formatFailed;  // log line
    const char*         levelFailed;   // log line
    const char*         acquireFailed; // log line
    const char*         stateFailed;   // error box and log
};

// The fields of a keyboard or mouse that the helpers work on.
struct qInputDevice
{
    IDirectInputDevice8A*& device;    // m_pDevice
    int&                   initCount; // m_iInitCount
    qInput&                input;     // m_Input
    bool&                  active;    // m_bActive
};

// Init: counts up when the device exists, else takes a count of the shared object, creates the
// device, sets its format and cooperative level and acquires it. hr receives the stored results.
bool qInputDeviceInit(const qInputDeviceDesc& desc, const qInputDevice& self, HRESULT& hr,
                      HINSTANCE instance, HWND window);
// Shutdown: counts down; the call that reaches zero or below releases the device and gives back
// the count of the shared object, and answers false.
bool qInputDeviceShutdown(const qInputDevice& self);
// Read of an active device with a device: the state into `state`; lost input (and, when the
// kind asks, a device that is not acquired) is acquired again and read in the same call.
bool qInputDeviceRead(const qInputDeviceDesc& desc, IDirectInputDevice8A* device, void* state,
                      HRESULT& hr);
// Releases the owner's reference and sets the pointer to null. A copy may share the device: only
// its last holder takes it out of acquisition, so the other keeps reading.
void qInputDeviceRelease(IDirectInputDevice8A*& device);
// A copy of an initialised device takes a reference of its own and a count of the shared object
// through its own qInput member.
void qInputDeviceShare(IDirectInputDevice8A* device, qInput& input);
// Assignment: the owner takes a share of the other's device, then gives up its own device and
// the count that came with it (in this order, since the two may be the same device).
void qInputDeviceAssign(IDirectInputDevice8A*& mine, IDirectInputDevice8A* theirs, qInput& input);
// Activate: acquire, result into hr, active on success. Deactivate: unacquire, inactive. Both do
// nothing without a device.
void qInputDeviceActivate(IDirectInputDevice8A* device, bool& active, HRESULT& hr);
void qInputDeviceDeactivate(IDirectInputDevice8A* device, bool& active);

#endif
