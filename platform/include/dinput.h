/* DirectInput 8 of the Linux platform layer: DirectInput8Create, IDirectInput8A and
   IDirectInputDevice8A with Windows' method order and signatures, the result codes, GUIDs, key
   codes, cooperative levels, the standard data formats and the state records with their
   Windows layouts. libqpdinput8 implements the system keyboard and mouse in immediate mode on
   the windowing layer's input; force feedback, action maps and buffered data are not offered. */
#ifndef QP_DINPUT_H
#define QP_DINPUT_H

#include <windows.h>

#ifndef DIRECTINPUT_VERSION
/* Set only when the including source has not chosen a version, so a different value must be
   defined before this header is included. The high byte is the major version and the low byte the
   minor one: 0x0800 is 8.0. */
#define DIRECTINPUT_VERSION 0x0800
#endif

/* ---- Interface identifiers and device GUIDs ------------------------------------------------- */
DEFINE_GUID(IID_IDirectInput8A, 0xBF798030, 0x483A, 0x4DA2, 0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00);
/* Differs from the A identifier only in the last digit of the first field (…30 against …31), so a
   comparison must cover that field. */
DEFINE_GUID(IID_IDirectInput8W, 0xBF798031, 0x483A, 0x4DA2, 0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00);
DEFINE_GUID(IID_IDirectInputDevice8A, 0x54D41080, 0xDC15, 0x4833, 0xA4, 0x1B, 0x74, 0x8F, 0x73, 0xA3, 0x81, 0x79);
DEFINE_GUID(IID_IDirectInputDevice8W, 0x54D41081, 0xDC15, 0x4833, 0xA4, 0x1B, 0x74, 0x8F, 0x73, 0xA3, 0x81, 0x79);

DEFINE_GUID(GUID_SysMouse, 0x6F1D2B60, 0xD5A0, 0x11CF, 0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00);
DEFINE_GUID(GUID_SysKeyboard, 0x6F1D2B61, 0xD5A0, 0x11CF, 0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00);

/* Object types of a data format */
DEFINE_GUID(GUID_XAxis, 0xA36D02E0, 0xC9F3, 0x11CF, 0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00);
/* The axis and slider GUIDs differ only in their first field, and its values are not in axis
   order: Rz is E3, beside Z, while Rx and Ry are F4 and F5. Compare whole GUIDs instead of
   computing one from another. */
DEFINE_GUID(GUID_YAxis, 0xA36D02E1, 0xC9F3, 0x11CF, 0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00);
DEFINE_GUID(GUID_ZAxis, 0xA36D02E2, 0xC9F3, 0x11CF, 0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00);
DEFINE_GUID(GUID_RxAxis, 0xA36D02F4, 0xC9F3, 0x11CF, 0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00);
DEFINE_GUID(GUID_RyAxis, 0xA36D02F5, 0xC9F3, 0x11CF, 0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00);
DEFINE_GUID(GUID_RzAxis, 0xA36D02E3, 0xC9F3, 0x11CF, 0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00);
DEFINE_GUID(GUID_Slider, 0xA36D02E4, 0xC9F3, 0x11CF, 0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00);
DEFINE_GUID(GUID_Button, 0xA36D02F0, 0xC9F3, 0x11CF, 0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00);
DEFINE_GUID(GUID_Key, 0x55728220, 0xD33C, 0x11CF, 0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00);
DEFINE_GUID(GUID_POV, 0xA36D02F2, 0xC9F3, 0x11CF, 0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00);
DEFINE_GUID(GUID_Unknown, 0xA36D02F3, 0xC9F3, 0x11CF, 0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00);

/* ---- Result codes ------------------------------------------------------------------------ */
#define DI_OK                        S_OK
/* This code and the next three share the value of S_FALSE, so their meaning depends on the method
   that answered. SUCCEEDED() is true for them; a caller that must tell them from full success has
   to compare with DI_OK. */
#define DI_NOTATTACHED               S_FALSE
#define DI_BUFFEROVERFLOW            S_FALSE
#define DI_PROPNOEFFECT              S_FALSE
#define DI_NOEFFECT                  S_FALSE
#define DI_POLLEDDEVICE              ((HRESULT)0x00000002L)
#define DI_DOWNLOADSKIPPED           ((HRESULT)0x00000003L)
#define DI_EFFECTRESTARTED           ((HRESULT)0x00000004L)
#define DI_TRUNCATED                 ((HRESULT)0x00000008L)
#define DI_SETTINGSNOTSAVED          ((HRESULT)0x0000000BL)
/* Equals DI_TRUNCATED | DI_EFFECTRESTARTED (0x8 | 0x4 = 0xC). Like the other DI_ codes it has the
   severity bit clear and therefore counts as success. */
#define DI_TRUNCATEDANDRESTARTED     ((HRESULT)0x0000000CL)
#define DI_WRITEPROTECT              ((HRESULT)0x00000013L)

/* The 0x8007 prefix marks a Win32 error wrapped in an HRESULT, with the error number in the low 16
   bits: 0x047E is 1150. The cast makes the value negative, which is what FAILED() tests. */
#define DIERR_OLDDIRECTINPUTVERSION  ((HRESULT)0x8007047EL) /* ERROR_OLD_WIN_VERSION */
#define DIERR_BETADIRECTINPUTVERSION ((HRESULT)0x80070481L) /* ERROR_RMODE_APP */
#define DIERR_BADDRIVERVER           ((HRESULT)0x80070077L) /* ERROR_BAD_DRIVER_LEVEL */
#define DIERR_DEVICENOTREG           REGDB_E_CLASSNOTREG
#define DIERR_NOTFOUND               ((HRESULT)0x80070002L) /* ERROR_FILE_NOT_FOUND */
/* Same value as DIERR_NOTFOUND, so the two names cannot both be case labels of one switch. The
   same holds for the three names below that map to E_ACCESSDENIED. */
#define DIERR_OBJECTNOTFOUND         ((HRESULT)0x80070002L)
#define DIERR_INVALIDPARAM           E_INVALIDARG
#define DIERR_NOINTERFACE            E_NOINTERFACE
#define DIERR_GENERIC                E_FAIL
#define DIERR_OUTOFMEMORY            E_OUTOFMEMORY
#define DIERR_UNSUPPORTED            E_NOTIMPL
#define DIERR_NOTINITIALIZED         ((HRESULT)0x80070015L) /* ERROR_NOT_READY */
#define DIERR_ALREADYINITIALIZED     ((HRESULT)0x800704DFL) /* ERROR_ALREADY_INITIALIZED */
#define DIERR_NOAGGREGATION          CLASS_E_NOAGGREGATION
#define DIERR_OTHERAPPHASPRIO        E_ACCESSDENIED
/* In DirectInput this reports that a device which had been acquired was taken away, for example
   when a foreground window lost the focus. The usual answer is to call Acquire again before the
   next read. */
#define DIERR_INPUTLOST              ((HRESULT)0x8007001EL) /* ERROR_READ_FAULT */
#define DIERR_ACQUIRED               ((HRESULT)0x800700AAL) /* ERROR_BUSY */
#define DIERR_NOTACQUIRED            ((HRESULT)0x8007000CL) /* ERROR_INVALID_ACCESS */
#define DIERR_READONLY               E_ACCESSDENIED
#define DIERR_HANDLEEXISTS           E_ACCESSDENIED
#define DIERR_PENDING                E_PENDING
/* From here on the codes lie in the interface-specific facility (0x8004), numbered upward from
   0x0200. Such numbers have a meaning only in the context of the interface that returned them;
   another COM interface may use the same ones differently. */
#define DIERR_INSUFFICIENTPRIVS      ((HRESULT)0x80040200L)
#define DIERR_DEVICEFULL             ((HRESULT)0x80040201L)
#define DIERR_MOREDATA               ((HRESULT)0x80040202L)
#define DIERR_NOTDOWNLOADED          ((HRESULT)0x80040203L)
#define DIERR_HASEFFECTS             ((HRESULT)0x80040204L)
#define DIERR_NOTEXCLUSIVEACQUIRED   ((HRESULT)0x80040205L)
#define DIERR_INCOMPLETEEFFECT       ((HRESULT)0x80040206L)
#define DIERR_NOTBUFFERED            ((HRESULT)0x80040207L)
#define DIERR_EFFECTPLAYING          ((HRESULT)0x80040208L)
#define DIERR_UNPLUGGED              ((HRESULT)0x80040209L)
#define DIERR_REPORTFULL             ((HRESULT)0x8004020AL)
#define DIERR_MAPFILEFAIL            ((HRESULT)0x8004020BL)

/* ---- Cooperative levels, device classes and types ----------------------------------------- */
#define DISCL_EXCLUSIVE    0x00000001
/* A cooperative level joins one of the exclusive/nonexclusive pair with one of the
   foreground/background pair. Nonexclusive and foreground, for example, give 0x2 | 0x4 = 0x6.
   DISCL_NOWINKEY is an extra bit on top of such a pair. */
#define DISCL_NONEXCLUSIVE 0x00000002
#define DISCL_FOREGROUND   0x00000004
#define DISCL_BACKGROUND   0x00000008
#define DISCL_NOWINKEY     0x00000010

#define DI8DEVCLASS_ALL      0
/* Classes are broad filters for EnumDevices, whose dwDevType accepts a class or a DI8DEVTYPE_*
   value. The ranges do not overlap (0 to 4 against 0x11 and up), so one parameter can carry
   either, but the keyboard class 3 is not the keyboard type 0x13. */
#define DI8DEVCLASS_DEVICE   1
#define DI8DEVCLASS_POINTER  2
#define DI8DEVCLASS_KEYBOARD 3
#define DI8DEVCLASS_GAMECTRL 4

#define DIEDFL_ALLDEVICES    0x00000000
#define DIEDFL_ATTACHEDONLY  0x00000001
#define DIEDFL_FORCEFEEDBACK 0x00000100

#define DI8DEVTYPE_DEVICE   0x11
#define DI8DEVTYPE_MOUSE    0x12
#define DI8DEVTYPE_KEYBOARD 0x13
#define DI8DEVTYPE_JOYSTICK 0x14
#define DI8DEVTYPE_GAMEPAD  0x15

#define DI8DEVTYPEMOUSE_UNKNOWN     1
/* Subtypes are small numbers that repeat between device types, so they mean something only
   together with the type in the low byte. A traditional mouse is 0x12 | (2 << 8) = 0x0212. */
#define DI8DEVTYPEMOUSE_TRADITIONAL 2
#define DI8DEVTYPEMOUSE_FINGERSTICK 3
#define DI8DEVTYPEMOUSE_TOUCHPAD    4
#define DI8DEVTYPEMOUSE_TRACKBALL   5
#define DI8DEVTYPEMOUSE_ABSOLUTE    6

#define DI8DEVTYPEKEYBOARD_UNKNOWN  0
#define DI8DEVTYPEKEYBOARD_PCXT     1
#define DI8DEVTYPEKEYBOARD_OLIVETTI 2
#define DI8DEVTYPEKEYBOARD_PCAT     3
#define DI8DEVTYPEKEYBOARD_PCENH    4

/* Splits a dwDevType value: 0x0413 gives type 0x13 (keyboard) here and subtype 4
   (DI8DEVTYPEKEYBOARD_PCENH) below. Bits above the second byte are dropped by both macros. */
#define GET_DIDEVICE_TYPE(dwDevType)    LOBYTE(dwDevType)
#define GET_DIDEVICE_SUBTYPE(dwDevType) HIBYTE(dwDevType)

/* Return values for the enumeration callbacks. Stop is 0, the same as FALSE, so a callback that
   returns FALSE ends the enumeration early. */
#define DIENUM_STOP     0
#define DIENUM_CONTINUE 1

/* ---- Device capabilities ----------------------------------------------------------------- */
#define DIDC_ATTACHED         0x00000001
#define DIDC_POLLEDDEVICE     0x00000002
#define DIDC_EMULATED         0x00000004
#define DIDC_POLLEDDATAFORMAT 0x00000008
#define DIDC_FORCEFEEDBACK    0x00000100

/* The short, older form of DIDEVCAPS: its six fields are the first six of the longer record, in
   the same order. The caller fills dwSize before the call, and that number (24 or 44) tells how
   much of the record may be written. */
typedef struct DIDEVCAPS_DX3
{
    DWORD dwSize;    /* sizeof(DIDEVCAPS_DX3), 24 */
    DWORD dwFlags;   /* DIDC_* */
    DWORD dwDevType; /* DI8DEVTYPE_* with the subtype in the second byte */
    DWORD dwAxes;
    DWORD dwButtons;
    DWORD dwPOVs;
} DIDEVCAPS_DX3, *LPDIDEVCAPS_DX3;

typedef struct DIDEVCAPS
{
    DWORD dwSize;                /* sizeof(DIDEVCAPS), 44 */
    DWORD dwFlags;               /* DIDC_* */
    DWORD dwDevType;             /* DI8DEVTYPE_* with the subtype in the second byte */
    DWORD dwAxes;                /* axes the device has */
    DWORD dwButtons;             /* buttons (keys, for a keyboard) */
    DWORD dwPOVs;                /* point-of-view controllers */
    DWORD dwFFSamplePeriod;      /* force feedback, microseconds */
    DWORD dwFFMinTimeResolution; /* force feedback, microseconds */
    DWORD dwFirmwareRevision;
    DWORD dwHardwareRevision;
    DWORD dwFFDriverVersion;
} DIDEVCAPS, *LPDIDEVCAPS;
typedef const DIDEVCAPS* LPCDIDEVCAPS;

/* ---- Data formats ------------------------------------------------------------------------ */
#define DIDFT_ALL           0x00000000
/* An object identifier packs three things: the type in the low byte, the instance number in bits 8
   to 23, and attribute flags above. DIDFT_AXIS and DIDFT_BUTTON are the unions of the two bits
   before them, so they serve as masks for either kind. */
#define DIDFT_RELAXIS       0x00000001
#define DIDFT_ABSAXIS       0x00000002
#define DIDFT_AXIS          0x00000003
#define DIDFT_PSHBUTTON     0x00000004
#define DIDFT_TGLBUTTON     0x00000008
#define DIDFT_BUTTON        0x0000000C
#define DIDFT_POV           0x00000010
#define DIDFT_COLLECTION    0x00000040
#define DIDFT_NODATA        0x00000080
/* An instance field of all ones (0xFFFF) stands for any instance, so a data format entry can ask
   for the next fitting object without naming a particular one. */
#define DIDFT_ANYINSTANCE   0x00FFFF00
#define DIDFT_INSTANCEMASK  DIDFT_ANYINSTANCE
/* Shifts the instance into bits 8 to 23, cutting it to 16 bits first. Push button 3 is
   DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(3) = 0x304, from which the two macros below recover type
   0x04 and instance 3. */
#define DIDFT_MAKEINSTANCE(n) ((WORD)(n) << 8)
#define DIDFT_GETTYPE(n)     LOBYTE(n)
#define DIDFT_GETINSTANCE(n) LOWORD((n) >> 8)
#define DIDFT_FFACTUATOR     0x01000000
#define DIDFT_FFEFFECTTRIGGER 0x02000000
#define DIDFT_VENDORDEFINED  0x04000000
#define DIDFT_ALIAS          0x08000000
#define DIDFT_OUTPUT         0x10000000
/* In a data format, lets SetDataFormat succeed although the device has no matching object. Without
   the bit a missing object makes the format unacceptable. */
#define DIDFT_OPTIONAL       0x80000000
#define DIDFT_NOCOLLECTION   0x00FFFF00

/* Beware of the opposite numbering: here absolute is 1 and relative 2, while DIDFT_RELAXIS is 1
   and DIDFT_ABSAXIS is 2, and the axis mode property uses 0 and 1. The three sets are not
   interchangeable. */
#define DIDF_ABSAXIS 0x00000001
#define DIDF_RELAXIS 0x00000002

/* One entry of a data format: it ties an object of the device to a place in the caller's state
   record. The value at dwOfs must fit within dwDataSize of the owning DIDATAFORMAT. For a
   DIMOUSESTATE, the X axis has offset 0 and the first button offset 12. */
typedef struct _DIOBJECTDATAFORMAT
{
    const GUID* pguid;   /* object type (GUID_XAxis ...), null for any */
    DWORD       dwOfs;   /* byte offset of the object's value in the state record */
    DWORD       dwType;  /* DIDFT_* type bits and instance */
    DWORD       dwFlags; /* DIDOI_* aspect flags */
} DIOBJECTDATAFORMAT, *LPDIOBJECTDATAFORMAT;
typedef const DIOBJECTDATAFORMAT* LPCDIOBJECTDATAFORMAT;

typedef struct _DIDATAFORMAT
{
    DWORD                dwSize;     /* sizeof(DIDATAFORMAT) */
    DWORD                dwObjSize;  /* sizeof(DIOBJECTDATAFORMAT) */
    DWORD                dwFlags;    /* DIDF_ABSAXIS or DIDF_RELAXIS */
    DWORD                dwDataSize; /* bytes of the state record, a multiple of 4 */
    DWORD                dwNumObjs;
    /* Points to dwNumObjs entries held elsewhere, so copying a DIDATAFORMAT does not copy them. In
       a 64-bit build the five DWORDs end at byte 20 and four bytes of padding put this pointer at
       24. */
    LPDIOBJECTDATAFORMAT rgodf;
} DIDATAFORMAT, *LPDIDATAFORMAT;
typedef const DIDATAFORMAT* LPCDIDATAFORMAT;

/* The standard formats (defined in libqpdinput8). */
QP_EXTERN_C QPLATAPI const DIDATAFORMAT c_dfDIKeyboard; /* 256 bytes, one per key code */
QP_EXTERN_C QPLATAPI const DIDATAFORMAT c_dfDIMouse;    /* DIMOUSESTATE */
/* The format chosen in SetDataFormat decides the record GetDeviceState fills: 20 bytes with this
   one, 16 with c_dfDIMouse. Change the format and the buffer type together. */
QP_EXTERN_C QPLATAPI const DIDATAFORMAT c_dfDIMouse2;   /* DIMOUSESTATE2 */

typedef struct _DIMOUSESTATE
{
    LONG lX; /* movement since the last read (relative axis mode) */
    LONG lY;
    LONG lZ; /* wheel, WHEEL_DELTA (120) per notch */
    BYTE rgbButtons[4]; /* 0x80: down */
} DIMOUSESTATE, *LPDIMOUSESTATE;

/* The first 16 bytes match DIMOUSESTATE; buttons 4 to 7 follow at offsets 16 to 19. Both records
   have a length that is a multiple of 4, as a data format requires. */
typedef struct _DIMOUSESTATE2
{
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[8];
} DIMOUSESTATE2, *LPDIMOUSESTATE2;

/* Byte offsets into the two mouse records, written as plain numbers, so they must be kept in step
   with the structs by hand. Three 4-byte axes put the first button at 12; offsets 16 and up exist
   only in DIMOUSESTATE2. */
#define DIMOFS_X       0
#define DIMOFS_Y       4
#define DIMOFS_Z       8
#define DIMOFS_BUTTON0 12
#define DIMOFS_BUTTON1 13
#define DIMOFS_BUTTON2 14
#define DIMOFS_BUTTON3 15
#define DIMOFS_BUTTON4 16
#define DIMOFS_BUTTON5 17
#define DIMOFS_BUTTON6 18
#define DIMOFS_BUTTON7 19

/* ---- Properties, buffered data, device and object descriptions ---------------------------- */
typedef struct DIPROPHEADER
{
    /* The size of the whole property record that starts with this header, not of the header
       itself: 20 for a DIPROPDWORD, 24 for a DIPROPRANGE. dwHeaderSize carries the header's own 16
       bytes. */
    DWORD dwSize;
    DWORD dwHeaderSize;
    /* Read according to dwHow: 0 for the whole device, an offset into the state record, or an
       object identifier. With DIPH_BYOFFSET, for instance, DIMOFS_Z (8) selects the wheel. */
    DWORD dwObj;
    DWORD dwHow; /* DIPH_* */
} DIPROPHEADER, *LPDIPROPHEADER;
typedef const DIPROPHEADER* LPCDIPROPHEADER;

typedef struct DIPROPDWORD
{
    /* Must stay the first member: GetProperty and SetProperty take a pointer to the header, and
       the full record is reached from that same address. */
    DIPROPHEADER diph;
    DWORD        dwData;
} DIPROPDWORD, *LPDIPROPDWORD;
typedef const DIPROPDWORD* LPCDIPROPDWORD;

typedef struct DIPROPRANGE
{
    DIPROPHEADER diph;
    LONG         lMin;
    LONG         lMax;
} DIPROPRANGE, *LPDIPROPRANGE;
typedef const DIPROPRANGE* LPCDIPROPRANGE;

#define DIPH_DEVICE   0
#define DIPH_BYOFFSET 1
#define DIPH_BYID     2
#define DIPH_BYUSAGE  3

/* Turns a small number into a GUID reference whose address is the number, so DIPROP_AXISMODE is a
   reference to address 2. No GUID is stored there: such a property is recognised by comparing the
   address, and reading its contents would touch unmapped memory. */
#define MAKEDIPROP(prop) (*(const GUID*)(prop))
#define DIPROP_BUFFERSIZE  MAKEDIPROP(1)
#define DIPROP_AXISMODE    MAKEDIPROP(2)
#define DIPROPAXISMODE_ABS 0
#define DIPROPAXISMODE_REL 1
#define DIPROP_GRANULARITY MAKEDIPROP(3)
#define DIPROP_RANGE       MAKEDIPROP(4)

/* One buffered event: dwOfs names the object by its offset in the data format and dwData holds its
   value. The pointer-sized last field makes the record 24 bytes in a 64-bit build and 20 in a
   32-bit one, so pass sizeof as cbObjectData. */
typedef struct DIDEVICEOBJECTDATA
{
    DWORD    dwOfs;
    DWORD    dwData;
    DWORD    dwTimeStamp;
    DWORD    dwSequence;
    UINT_PTR uAppData;
} DIDEVICEOBJECTDATA, *LPDIDEVICEOBJECTDATA;
typedef const DIDEVICEOBJECTDATA* LPCDIDEVICEOBJECTDATA;

#define DIGDD_PEEK 0x00000001

/* Describes one object of a device, for EnumObjects and GetObjectInfo. A caller of GetObjectInfo
   sets dwSize first. The dwOfs and dwType found here can serve as dwObj with DIPH_BYOFFSET and
   DIPH_BYID. */
typedef struct DIDEVICEOBJECTINSTANCEA
{
    DWORD dwSize;
    GUID  guidType;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
    CHAR  tszName[MAX_PATH];
    DWORD dwFFMaxForce;
    DWORD dwFFForceResolution;
    WORD  wCollectionNumber;
    WORD  wDesignatorIndex;
    WORD  wUsagePage;
    WORD  wUsage;
    DWORD dwDimension;
    WORD  wExponent;
    WORD  wReportId;
} DIDEVICEOBJECTINSTANCEA, *LPDIDEVICEOBJECTINSTANCEA;
typedef const DIDEVICEOBJECTINSTANCEA* LPCDIDEVICEOBJECTINSTANCEA;

/* Describes one device, for EnumDevices and GetDeviceInfo. guidInstance names the particular
   device and can be handed to CreateDevice; guidProduct names the model, which several attached
   devices may share. */
typedef struct DIDEVICEINSTANCEA
{
    DWORD dwSize;
    GUID  guidInstance;
    GUID  guidProduct;
    DWORD dwDevType;
    CHAR  tszInstanceName[MAX_PATH];
    CHAR  tszProductName[MAX_PATH];
    GUID  guidFFDriver;
    WORD  wUsagePage;
    WORD  wUsage;
} DIDEVICEINSTANCEA, *LPDIDEVICEINSTANCEA;
typedef const DIDEVICEINSTANCEA* LPCDIDEVICEINSTANCEA;

/* Records of force feedback and action mapping: only pointers to them pass the interfaces
   (their methods answer DIERR_UNSUPPORTED). */
struct DIEFFECT;
struct DIEFFECTINFOA;
struct DIEFFESCAPE;
struct DIFILEEFFECT;
struct _DIACTIONFORMATA;
struct _DICONFIGUREDEVICESPARAMSA;
struct _DIDEVICEIMAGEINFOHEADERA;
struct IDirectInputEffect;
typedef struct DIEFFECT*                   LPDIEFFECT;
typedef const struct DIEFFECT*             LPCDIEFFECT;
typedef struct DIEFFECTINFOA*              LPDIEFFECTINFOA;
typedef struct DIEFFESCAPE*                LPDIEFFESCAPE;
typedef struct DIFILEEFFECT*               LPDIFILEEFFECT;
typedef const struct DIFILEEFFECT*         LPCDIFILEEFFECT;
typedef struct _DIACTIONFORMATA*           LPDIACTIONFORMATA;
typedef struct _DICONFIGUREDEVICESPARAMSA* LPDICONFIGUREDEVICESPARAMSA;
typedef struct _DIDEVICEIMAGEINFOHEADERA*  LPDIDEVICEIMAGEINFOHEADERA;
typedef struct IDirectInputEffect*         LPDIRECTINPUTEFFECT;

/* Declared ahead of its definition because the semantics callback below takes a pointer to it. */
struct IDirectInputDevice8A;
/* The LPVOID of each callback type is the caller's own pvRef, handed through by the enumerating
   method, which lets a plain function reach its context. */
typedef BOOL(CALLBACK* LPDIENUMDEVICESCALLBACKA)(LPCDIDEVICEINSTANCEA, LPVOID);
typedef BOOL(CALLBACK* LPDIENUMDEVICEOBJECTSCALLBACKA)(LPCDIDEVICEOBJECTINSTANCEA, LPVOID);
typedef BOOL(CALLBACK* LPDIENUMEFFECTSCALLBACKA)(const struct DIEFFECTINFOA*, LPVOID);
typedef BOOL(CALLBACK* LPDIENUMCREATEDEFFECTOBJECTSCALLBACK)(LPDIRECTINPUTEFFECT, LPVOID);
typedef BOOL(CALLBACK* LPDIENUMEFFECTSINFILECALLBACK)(LPCDIFILEEFFECT, LPVOID);
typedef BOOL(CALLBACK* LPDIENUMDEVICESBYSEMANTICSCBA)(LPCDIDEVICEINSTANCEA, struct IDirectInputDevice8A*,
                                                       DWORD, DWORD, LPVOID);
typedef BOOL(CALLBACK* LPDICONFIGUREDEVICESCALLBACK)(LPUNKNOWN, LPVOID);

/* ---- Key codes (set-1 scan codes; 0x80 added for the extended keys) ------------------------ */
#define DIK_ESCAPE       0x01
/* The digits follow the key row, so 0 comes after 9. For 1 to 9 the code is the digit plus 1
   (DIK_5 is 0x06), while DIK_0 is 0x0B. */
#define DIK_1            0x02
#define DIK_2            0x03
#define DIK_3            0x04
#define DIK_4            0x05
#define DIK_5            0x06
#define DIK_6            0x07
#define DIK_7            0x08
#define DIK_8            0x09
#define DIK_9            0x0A
#define DIK_0            0x0B
#define DIK_MINUS        0x0C
#define DIK_EQUALS       0x0D
#define DIK_BACK         0x0E
#define DIK_TAB          0x0F
/* Letters are numbered by keyboard position, not alphabetically, so a code cannot be computed from
   a character. With c_dfDIKeyboard the code is the index into the 256-byte state: state[DIK_Q] &
   0x80 tells whether the key is down. */
#define DIK_Q            0x10
#define DIK_W            0x11
#define DIK_E            0x12
#define DIK_R            0x13
#define DIK_T            0x14
#define DIK_Y            0x15
#define DIK_U            0x16
#define DIK_I            0x17
#define DIK_O            0x18
#define DIK_P            0x19
#define DIK_LBRACKET     0x1A
#define DIK_RBRACKET     0x1B
#define DIK_RETURN       0x1C
#define DIK_LCONTROL     0x1D
#define DIK_A            0x1E
#define DIK_S            0x1F
#define DIK_D            0x20
#define DIK_F            0x21
#define DIK_G            0x22
#define DIK_H            0x23
#define DIK_J            0x24
#define DIK_K            0x25
#define DIK_L            0x26
#define DIK_SEMICOLON    0x27
#define DIK_APOSTROPHE   0x28
#define DIK_GRAVE        0x29
#define DIK_LSHIFT       0x2A
#define DIK_BACKSLASH    0x2B
#define DIK_Z            0x2C
#define DIK_X            0x2D
#define DIK_C            0x2E
#define DIK_V            0x2F
#define DIK_B            0x30
#define DIK_N            0x31
#define DIK_M            0x32
#define DIK_COMMA        0x33
#define DIK_PERIOD       0x34
#define DIK_SLASH        0x35
#define DIK_RSHIFT       0x36
#define DIK_MULTIPLY     0x37
#define DIK_LMENU        0x38
#define DIK_SPACE        0x39
#define DIK_CAPITAL      0x3A
#define DIK_F1           0x3B
#define DIK_F2           0x3C
#define DIK_F3           0x3D
#define DIK_F4           0x3E
#define DIK_F5           0x3F
#define DIK_F6           0x40
#define DIK_F7           0x41
#define DIK_F8           0x42
#define DIK_F9           0x43
#define DIK_F10          0x44
#define DIK_NUMLOCK      0x45
#define DIK_SCROLL       0x46
#define DIK_NUMPAD7      0x47
#define DIK_NUMPAD8      0x48
#define DIK_NUMPAD9      0x49
#define DIK_SUBTRACT     0x4A
#define DIK_NUMPAD4      0x4B
#define DIK_NUMPAD5      0x4C
#define DIK_NUMPAD6      0x4D
#define DIK_ADD          0x4E
#define DIK_NUMPAD1      0x4F
#define DIK_NUMPAD2      0x50
#define DIK_NUMPAD3      0x51
#define DIK_NUMPAD0      0x52
#define DIK_DECIMAL      0x53
#define DIK_OEM_102      0x56
/* The function keys are not one run: F10 is 0x44, F11 jumps to 0x57 and F13 to 0x64. A loop from
   DIK_F1 works only as far as DIK_F10. */
#define DIK_F11          0x57
#define DIK_F12          0x58
#define DIK_F13          0x64
#define DIK_F14          0x65
#define DIK_F15          0x66
#define DIK_KANA         0x70
#define DIK_ABNT_C1      0x73
#define DIK_CONVERT      0x79
#define DIK_NOCONVERT    0x7B
#define DIK_YEN          0x7D
#define DIK_ABNT_C2      0x7E
#define DIK_NUMPADEQUALS 0x8D
#define DIK_PREVTRACK    0x90
#define DIK_AT           0x91
#define DIK_COLON        0x92
#define DIK_UNDERLINE    0x93
#define DIK_KANJI        0x94
#define DIK_STOP         0x95
#define DIK_AX           0x96
#define DIK_UNLABELED    0x97
#define DIK_NEXTTRACK    0x99
/* An extended key is its base code plus 0x80: numpad Enter is DIK_RETURN 0x1C + 0x80 = 0x9C. Right
   Control (0x9D) and numpad divide (0xB5) come from left Control and slash in the same way. */
#define DIK_NUMPADENTER  0x9C
#define DIK_RCONTROL     0x9D
#define DIK_MUTE         0xA0
#define DIK_CALCULATOR   0xA1
#define DIK_PLAYPAUSE    0xA2
#define DIK_MEDIASTOP    0xA4
#define DIK_VOLUMEDOWN   0xAE
#define DIK_VOLUMEUP     0xB0
#define DIK_WEBHOME      0xB2
#define DIK_NUMPADCOMMA  0xB3
#define DIK_DIVIDE       0xB5
#define DIK_SYSRQ        0xB7
#define DIK_RMENU        0xB8
#define DIK_PAUSE        0xC5
/* The separate navigation keys are the numpad codes plus 0x80: Home is DIK_NUMPAD7 0x47 + 0x80 =
   0xC7. They therefore have state bytes of their own, apart from the numpad. */
#define DIK_HOME         0xC7
#define DIK_UP           0xC8
#define DIK_PRIOR        0xC9
#define DIK_LEFT         0xCB
#define DIK_RIGHT        0xCD
#define DIK_END          0xCF
#define DIK_DOWN         0xD0
#define DIK_NEXT         0xD1
#define DIK_INSERT       0xD2
#define DIK_DELETE       0xD3
#define DIK_LWIN         0xDB
#define DIK_RWIN         0xDC
#define DIK_APPS         0xDD
#define DIK_POWER        0xDE
#define DIK_SLEEP        0xDF
#define DIK_WAKE         0xE3
#define DIK_WEBSEARCH    0xE5
#define DIK_WEBFAVORITES 0xE6
#define DIK_WEBREFRESH   0xE7
#define DIK_WEBSTOP      0xE8
#define DIK_WEBFORWARD   0xE9
#define DIK_WEBBACK      0xEA
#define DIK_MYCOMPUTER   0xEB
#define DIK_MAIL         0xEC
#define DIK_MEDIASELECT  0xED

/* Alternative names with equal values; an alias and its original cannot both be case labels of one
   switch. */
#define DIK_BACKSPACE    DIK_BACK
#define DIK_NUMPADSTAR   DIK_MULTIPLY
#define DIK_LALT         DIK_LMENU
#define DIK_CAPSLOCK     DIK_CAPITAL
#define DIK_NUMPADMINUS  DIK_SUBTRACT
#define DIK_NUMPADPLUS   DIK_ADD
#define DIK_NUMPADPERIOD DIK_DECIMAL
#define DIK_NUMPADSLASH  DIK_DIVIDE
#define DIK_RALT         DIK_RMENU
#define DIK_UPARROW      DIK_UP
#define DIK_PGUP         DIK_PRIOR
#define DIK_LEFTARROW    DIK_LEFT
#define DIK_RIGHTARROW   DIK_RIGHT
#define DIK_DOWNARROW    DIK_DOWN
#define DIK_PGDN         DIK_NEXT
#define DIK_CIRCUMFLEX   DIK_PREVTRACK

/* ---- Interfaces ------------------------------------------------------------------------- */
#ifdef __cplusplus

struct IDirectInputDevice8A : public IUnknown
{
    /* The declaration order fixes the virtual table: this method takes the fourth slot, after the
       three of IUnknown. Inserting, removing or moving a method shifts the later slots and breaks
       callers already built against the interface. */
    STDMETHOD(GetCapabilities)(LPDIDEVCAPS lpDIDevCaps) PURE;
    STDMETHOD(EnumObjects)(LPDIENUMDEVICEOBJECTSCALLBACKA lpCallback, LPVOID pvRef, DWORD dwFlags) PURE;
    STDMETHOD(GetProperty)(REFGUID rguidProp, LPDIPROPHEADER pdiph) PURE;
    STDMETHOD(SetProperty)(REFGUID rguidProp, LPCDIPROPHEADER pdiph) PURE;
    /* Setup comes first: SetDataFormat and SetCooperativeLevel belong before this call, and reads
       after it. To change the format later, call Unacquire, set it and acquire again. */
    STDMETHOD(Acquire)() PURE;
    STDMETHOD(Unacquire)() PURE;
    /* cbData must agree with dwDataSize of the format in force: 256 for c_dfDIKeyboard, 16 for
       c_dfDIMouse, 20 for c_dfDIMouse2. */
    STDMETHOD(GetDeviceState)(DWORD cbData, LPVOID lpvData) PURE;
    /* pdwInOut works both ways: on entry the number of records rgdod can hold, on return the
       number delivered. */
    STDMETHOD(GetDeviceData)(DWORD cbObjectData, LPDIDEVICEOBJECTDATA rgdod, LPDWORD pdwInOut,
                             DWORD dwFlags) PURE;
    STDMETHOD(SetDataFormat)(LPCDIDATAFORMAT lpdf) PURE;
    STDMETHOD(SetEventNotification)(HANDLE hEvent) PURE;
    STDMETHOD(SetCooperativeLevel)(HWND hwnd, DWORD dwFlags) PURE;
    STDMETHOD(GetObjectInfo)(LPDIDEVICEOBJECTINSTANCEA pdidoi, DWORD dwObj, DWORD dwHow) PURE;
    STDMETHOD(GetDeviceInfo)(LPDIDEVICEINSTANCEA pdidi) PURE;
    STDMETHOD(RunControlPanel)(HWND hwndOwner, DWORD dwFlags) PURE;
    STDMETHOD(Initialize)(HINSTANCE hinst, DWORD dwVersion, REFGUID rguid) PURE;
    STDMETHOD(CreateEffect)(REFGUID rguid, LPCDIEFFECT lpeff, LPDIRECTINPUTEFFECT* ppdeff,
                            LPUNKNOWN punkOuter) PURE;
    STDMETHOD(EnumEffects)(LPDIENUMEFFECTSCALLBACKA lpCallback, LPVOID pvRef, DWORD dwEffType) PURE;
    STDMETHOD(GetEffectInfo)(LPDIEFFECTINFOA pdei, REFGUID rguid) PURE;
    STDMETHOD(GetForceFeedbackState)(LPDWORD pdwOut) PURE;
    STDMETHOD(SendForceFeedbackCommand)(DWORD dwFlags) PURE;
    STDMETHOD(EnumCreatedEffectObjects)(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK lpCallback, LPVOID pvRef,
                                        DWORD fl) PURE;
    STDMETHOD(Escape)(LPDIEFFESCAPE pesc) PURE;
    STDMETHOD(Poll)() PURE;
    STDMETHOD(SendDeviceData)(DWORD cbObjectData, LPCDIDEVICEOBJECTDATA rgdod, LPDWORD pdwInOut,
                              DWORD fl) PURE;
    STDMETHOD(EnumEffectsInFile)(LPCSTR lpszFileName, LPDIENUMEFFECTSINFILECALLBACK pec, LPVOID pvRef,
                                 DWORD dwFlags) PURE;
    STDMETHOD(WriteEffectToFile)(LPCSTR lpszFileName, DWORD dwEntries, LPDIFILEEFFECT rgDiFileEft,
                                 DWORD dwFlags) PURE;
    STDMETHOD(BuildActionMap)(LPDIACTIONFORMATA lpdiaf, LPCSTR lpszUserName, DWORD dwFlags) PURE;
    STDMETHOD(SetActionMap)(LPDIACTIONFORMATA lpdiActionFormat, LPCSTR lptszUserName, DWORD dwFlags) PURE;
    STDMETHOD(GetImageInfo)(LPDIDEVICEIMAGEINFOHEADERA lpdiDevImageInfoHeader) PURE;

protected:
    /* Protected, so deleting through an interface pointer does not compile and lifetime stays with
       AddRef and Release. It is not virtual either, because a virtual destructor would add entries
       to the method table. */
    ~IDirectInputDevice8A() {}
};

struct IDirectInput8A : public IUnknown
{
    /* On success the caller owns a reference to the new device and gives it back with Release.
       rguid is GUID_SysKeyboard, GUID_SysMouse or an instance GUID from an enumeration. */
    STDMETHOD(CreateDevice)(REFGUID rguid, IDirectInputDevice8A** lplpDirectInputDevice,
                            LPUNKNOWN pUnkOuter) PURE;
    STDMETHOD(EnumDevices)(DWORD dwDevType, LPDIENUMDEVICESCALLBACKA lpCallback, LPVOID pvRef,
                           DWORD dwFlags) PURE;
    STDMETHOD(GetDeviceStatus)(REFGUID rguidInstance) PURE;
    STDMETHOD(RunControlPanel)(HWND hwndOwner, DWORD dwFlags) PURE;
    STDMETHOD(Initialize)(HINSTANCE hinst, DWORD dwVersion) PURE;
    STDMETHOD(FindDevice)(REFGUID rguidClass, LPCSTR ptszName, LPGUID pguidInstance) PURE;
    STDMETHOD(EnumDevicesBySemantics)(LPCSTR ptszUserName, LPDIACTIONFORMATA lpdiActionFormat,
                                      LPDIENUMDEVICESBYSEMANTICSCBA lpCallback, LPVOID pvRef,
                                      DWORD dwFlags) PURE;
    STDMETHOD(ConfigureDevices)(LPDICONFIGUREDEVICESCALLBACK lpdiCallback,
                                LPDICONFIGUREDEVICESPARAMSA lpdiCDParams, DWORD dwFlags,
                                LPVOID pvRefData) PURE;

protected:
    ~IDirectInput8A() {}
};

typedef struct IDirectInput8A*       LPDIRECTINPUT8A;
typedef struct IDirectInputDevice8A* LPDIRECTINPUTDEVICE8A;
/* Only the ANSI interfaces exist; the plain names mean them. */
typedef IDirectInput8A               IDirectInput8;
typedef IDirectInputDevice8A         IDirectInputDevice8;
typedef LPDIRECTINPUT8A              LPDIRECTINPUT8;
typedef LPDIRECTINPUTDEVICE8A        LPDIRECTINPUTDEVICE8;
/* A macro, not a typedef, because the identifier is an object and not a type. */
#define IID_IDirectInput8       IID_IDirectInput8A
#define IID_IDirectInputDevice8 IID_IDirectInputDevice8A

#endif /* __cplusplus */

/* Creates the DirectInput object: dwVersion DIRECTINPUT_VERSION (0x0800), riidltf
   IID_IDirectInput8A, no outer object. */
QP_EXTERN_C QPLATAPI HRESULT WINAPI DirectInput8Create(HINSTANCE hinst, DWORD dwVersion, REFIID riidltf,
                                                       LPVOID* ppvOut, LPUNKNOWN punkOuter);

/* The records keep their Windows sizes. */
#ifdef __cplusplus
static_assert(sizeof(DIDEVCAPS) == 44, "DIDEVCAPS is 44 bytes");
static_assert(sizeof(DIDEVCAPS_DX3) == 24, "DIDEVCAPS_DX3 is 24 bytes");
/* Depends on LONG being 32 bits. With the 8-byte long of 64-bit Linux, the three axes alone would
   take 24 bytes and the DIMOFS_* offsets would no longer hold. */
static_assert(sizeof(DIMOUSESTATE) == 16, "DIMOUSESTATE is 16 bytes");
static_assert(sizeof(DIMOUSESTATE2) == 20, "DIMOUSESTATE2 is 20 bytes");
/* In a 64-bit build 8 + 12 = 20 bytes are rounded up to 24; in a 32-bit one 4 + 12 = 16 needs no
   padding. These checks cover total size only, so swapping two fields of equal size would pass
   unnoticed. */
static_assert(sizeof(DIOBJECTDATAFORMAT) == (sizeof(void*) == 8 ? 24 : 16),
              "DIOBJECTDATAFORMAT: a pointer and three DWORDs, padded to the pointer size");
static_assert(sizeof(DIDATAFORMAT) == (sizeof(void*) == 8 ? 32 : 24),
              "DIDATAFORMAT: five DWORDs and a pointer, padded to the pointer size");
static_assert(sizeof(DIDEVICEOBJECTDATA) == 16 + sizeof(void*), "DIDEVICEOBJECTDATA: four DWORDs and a UINT_PTR");
static_assert(sizeof(DIPROPDWORD) == 20, "DIPROPDWORD is 20 bytes");
#endif

#endif
