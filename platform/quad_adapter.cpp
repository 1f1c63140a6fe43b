// platform/quad_adapter.cpp
// The object the device comes from: the capabilities tests set, the adapters, their
// formats and display modes, and the device made with them.
#include <cstdio>

#include "platform/display.h"
#include "platform/quad_device.h"
#include "platform/system_info.h"

namespace {

// Answers what a program asks before it has a device, then builds the device. Direct3DCreate9
// hands out the object, whose queries draw on s_Caps and on the system's displays, and
// CreateDevice calls GetDeviceCaps again to check the adapter and fill the new device's own copy.
// s_Caps is shared by the whole process: a change through SetQuadDeviceCaps reaches later queries
// and later devices, while the copy inside an existing device stays as it was.
cQuadDeviceCaps s_Caps;

}  // namespace

void SetQuadDeviceCaps(const cQuadDeviceCaps& caps) {
    s_Caps = caps;
}
const cQuadDeviceCaps& QuadDeviceCaps() {
    return s_Caps;
}

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION || !s_Caps.bAvailable) return nullptr;
    return new IDirect3D9;
}

ULONG IDirect3D9::AddRef() {
    return ++m_nRef;
}
ULONG IDirect3D9::Release() {
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

UINT IDirect3D9::GetAdapterCount() {
    return static_cast<UINT>(SystemDisplayAdapters().size());
}

HRESULT IDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) {
    if (!identifier) return D3DERR_INVALIDCALL;
    // The list is kept in a local so that the reference d below stays valid to the end of the
    // call.
    const auto displays = SystemDisplayAdapters();
    if (adapter >= displays.size()) return D3DERR_INVALIDCALL;
    const cDisplayAdapter& d = displays[adapter];
    *identifier = D3DADAPTER_IDENTIFIER9{};
    std::snprintf(identifier->Driver, sizeof identifier->Driver, "%s", d.strDriver.c_str());
    std::snprintf(identifier->Description, sizeof identifier->Description, "%s", d.strName.c_str());
    std::snprintf(identifier->DeviceName, sizeof identifier->DeviceName, "DISPLAY%u", adapter + 1);
    // Each part pushes the earlier ones 16 bits up: parts 2, 30, 1 give 0x2001E0001.
    for (int v : d.nVersion) identifier->DriverVersion = identifier->DriverVersion << 16 | (v & 0xFFFF);
    return D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage,
                                      D3DRESOURCETYPE resource, D3DFORMAT format) {
    // Adapter 0 passes without a look at the display list, so it is accepted even when that list
    // is empty.
    if ((adapter != 0 && adapter >= GetAdapterCount()) || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    if (resource != D3DRTYPE_SURFACE && resource != D3DRTYPE_TEXTURE) return D3DERR_INVALIDCALL;
    constexpr DWORD kBufferUsages =
        D3DUSAGE_DONOTCLIP | D3DUSAGE_NPATCHES | D3DUSAGE_POINTS | D3DUSAGE_RTPATCHES | D3DUSAGE_WRITEONLY;
    // This comes before the format is looked at, so a buffer usage with an unknown format answers
    // D3DERR_INVALIDCALL, not D3DERR_NOTAVAILABLE.
    if (usage & kBufferUsages) return D3DERR_INVALIDCALL;
    const cPixelLayout layout = LayoutOfFormat(format);
    if (!layout.nBits || layout.nBits == 24) return D3DERR_NOTAVAILABLE;
    if (usage & (D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DMAP)) return D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_DYNAMIC) && resource != D3DRTYPE_TEXTURE) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    if ((adapter != 0 && adapter >= GetAdapterCount()) || type != D3DDEVTYPE_HAL || !caps)
        return D3DERR_INVALIDCALL;
    *caps = D3DCAPS9{};
    caps->DeviceType = type;
    caps->Caps2 = D3DCAPS2_DYNAMICTEXTURES;
    caps->Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;
    caps->PresentationIntervals = 0x1 | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps->TextureCaps =
        (s_Caps.bPow2 ? D3DPTEXTURECAPS_POW2 : 0) | (s_Caps.bSquareOnly ? D3DPTEXTURECAPS_SQUAREONLY : 0);
    caps->MaxTextureWidth = s_Caps.nMaxTextureWidth;
    caps->MaxTextureHeight = s_Caps.nMaxTextureHeight;
    caps->MaxTextureBlendStages = 8;
    caps->MaxSimultaneousTextures = 8;
    return D3D_OK;
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    if ((adapter != 0 && adapter >= GetAdapterCount()) || !mode) return D3DERR_INVALIDCALL;
    int w, h;
    DisplayClientSize(w, h);
    mode->Width = w;
    mode->Height = h;
    mode->RefreshRate = DisplayRefreshRate();
    // Any desktop depth other than 16 is reported as X8R8G8B8.
    mode->Format = DisplayDesktopBpp() == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    return D3D_OK;
}

// The device starts with one reference, which passes to the caller on success. On a failure after
// the argument check, *device is null and the caller's params are unchanged.
HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND, DWORD, D3DPRESENT_PARAMETERS* params,
                                 IDirect3DDevice9** device) {
    if (!params || !device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    auto* created = new IDirect3DDevice9;
    // Also the check of adapter and type, which have no other test here.
    if (GetDeviceCaps(adapter, type, &created->m_Caps) != D3D_OK) {
        created->Release();
        return D3DERR_INVALIDCALL;
    }
    created->m_Params = *params;
    created->SetInitialStates();
    HRESULT hr = created->CreateBackBuffer();
    if (hr != D3D_OK) {
        // Drops the only reference, so the half-built device is deleted; its destructor copes with
        // bindings that are still null.
        created->Release();
        return hr;
    }
    *params = created->m_Params;
    *device = created;
    return D3D_OK;
}
