// platform/quad_device.cpp
// The device itself: its lifetime, states and bindings, the back buffer and render
// target, scenes and clears, loss and reset, and the present.
#include "platform/quad_device.h"

#include <algorithm>

#include "platform/display.h"

namespace {

// Keeps the device's state between draws and carries a frame from Clear to Present. Bindings are
// counted references, all changed through Hold, and the back buffer has one further reference of
// the device's own besides the one it gets as render target. HeldOutside compares these counts
// with the real ones to tell whether the caller still holds something, and Reset goes ahead only
// if not. The loss state m_nLost gates Present, Clear and Reset, and CreateBackBuffer serves both
// a new device and a reset one.
template <class T>
void Hold(T*& slot, T* value) {
    // The new value is referenced before the old one is released: binding the object already in
    // the slot, when the slot has its last reference, would otherwise delete it.
    if (value) value->AddRef();
    if (slot) slot->Release();
    slot = value;
}

}  // namespace

IDirect3DDevice9::~IDirect3DDevice9() {
    Hold(m_pRenderTarget, static_cast<IDirect3DSurface9*>(nullptr));
    for (auto& t : m_pTextures) Hold(t, static_cast<IDirect3DTexture9*>(nullptr));
    Hold(m_pStream, static_cast<IDirect3DVertexBuffer9*>(nullptr));
    Hold(m_pIndices, static_cast<IDirect3DIndexBuffer9*>(nullptr));
    // This is the device's own reference, apart from the render target's released above. A caller
    // who still holds the back buffer keeps it alive past the device.
    if (m_pBackBuffer) m_pBackBuffer->Release();
}

ULONG IDirect3DDevice9::AddRef() {
    return ++m_nRef;
}
ULONG IDirect3DDevice9::Release() {
    // The count is copied because m_nRef may not be read after the delete.
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

// Makes the back buffer from m_Params and binds it as render target. Everything is checked before
// anything is replaced, so a failure leaves the old buffer and target in place.
HRESULT IDirect3DDevice9::CreateBackBuffer() {
    int w = static_cast<int>(m_Params.BackBufferWidth), h = static_cast<int>(m_Params.BackBufferHeight);
    // One zero side is enough to take both from the window's client area: 640 x 0 does not keep
    // its 640. Full screen has no such fallback and a zero is refused below.
    if (m_Params.Windowed && (w == 0 || h == 0)) DisplayClientSize(w, h);
    // The chosen format is stored in m_Params, from where CreateDevice passes it back to the
    // caller.
    if (m_Params.BackBufferFormat == D3DFMT_UNKNOWN)
        m_Params.BackBufferFormat = DisplayDesktopBpp() == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    cPixelLayout layout = LayoutOfFormat(m_Params.BackBufferFormat);
    // A width above the int range turns negative in the cast and is refused by the same test as
    // zero.
    if (!layout.nBits || layout.nBits == 24 || w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return D3DERR_INVALIDCALL;
    auto* back = new IDirect3DSurface9;
    back->m_Desc.Format = m_Params.BackBufferFormat;
    back->m_Desc.Usage = D3DUSAGE_RENDERTARGET;
    back->m_Desc.Pool = D3DPOOL_DEFAULT;
    back->m_Desc.Width = w;
    back->m_Desc.Height = h;
    back->m_Pixels.Allocate(w, h, layout);
    back->m_bLockable = (m_Params.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    // If the old buffer is also the render target, it survives this release on the target's
    // reference and goes when Hold rebinds the slot.
    if (m_pBackBuffer) m_pBackBuffer->Release();
    m_pBackBuffer = back;
    Hold(m_pRenderTarget, m_pBackBuffer);
    return D3D_OK;
}

// Direct3D 9's initial states.
void IDirect3DDevice9::SetInitialStates() {
    // States not named below start at 0, so the arrays are cleared first; a reset must not leave
    // old values behind.
    std::fill(std::begin(m_RenderStates), std::end(m_RenderStates), 0);
    for (auto& sampler : m_SamplerStates) std::fill(std::begin(sampler), std::end(sampler), 0);
    for (auto& stage : m_StageStates) std::fill(std::begin(stage), std::end(stage), 0);
    m_RenderStates[D3DRS_ZENABLE] = 1;
    m_RenderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_RenderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_RenderStates[D3DRS_CULLMODE] = 3;
    m_RenderStates[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    m_RenderStates[D3DRS_COLORVERTEX] = 1;
    for (auto& sampler : m_SamplerStates) {
        sampler[D3DSAMP_ADDRESSU] = sampler[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_MAGFILTER] = sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    }
    for (int s = 0; s < 2; ++s) {
        // Stage 0 multiplies texture and current colour but takes alpha from the texture alone;
        // stage 1 is off.
        m_StageStates[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        m_StageStates[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        m_StageStates[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        m_StageStates[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        m_StageStates[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        m_StageStates[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    }
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps) {
    if (!caps) return D3DERR_INVALIDCALL;
    *caps = m_Caps;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::TestCooperativeLevel() {
    // Read once, so both comparisons see the same value if another thread changes it in between.
    const int lost = m_nLost.load();
    return lost == 1 ? D3DERR_DEVICELOST : lost == 2 ? D3DERR_DEVICENOTRESET : D3D_OK;
}

void IDirect3DDevice9::LoseForTests() {
    m_nLost = 1;
}

void IDirect3DDevice9::AllowResetForTests() {
    // A working device stays working; only a lost one moves on to 2.
    if (m_nLost.load() != 0) m_nLost = 2;
}

// Compares real reference counts with those the device accounts for. m_pPoolCount counts
// default-pool objects, and those held by nothing but the bindings are subtracted; anything left
// over belongs to the caller.
bool IDirect3DDevice9::HeldOutside() const {
    // References the device holds itself: its bindings and its own back buffer.
    auto held = [&](const void* object) {
        // A texture level counts on its texture, so a render target that is a level is matched by
        // its container. A texture bound to stage 0 and also drawn into gives 2.
        int n = 0;
        for (IDirect3DTexture9* t : m_pTextures) n += t == object;
        if (m_pRenderTarget)
            n += (m_pRenderTarget->m_pContainer ? static_cast<const void*>(m_pRenderTarget->m_pContainer)
                                                : m_pRenderTarget) == object;
        return n;
    };
    // The 1 is the device's own reference. While the back buffer is the render target, 2
    // references are expected; a third, from GetBackBuffer for instance, makes this true.
    if (m_pBackBuffer && m_pBackBuffer->m_nRef > static_cast<ULONG>(1 + held(m_pBackBuffer))) return true;
    int inside = 0;
    for (IDirect3DTexture9* t : m_pTextures)
        if (t && t->m_pPoolCount && t->m_nRef == static_cast<ULONG>(held(t))) ++inside;
    if (m_pRenderTarget && m_pRenderTarget->m_pContainer) {
        IDirect3DTexture9* t = m_pRenderTarget->m_pContainer;
        // A texture that is both bound and render target was already judged in the loop above and
        // must not be subtracted again.
        const bool counted = t == m_pTextures[0] || t == m_pTextures[1];
        if (!counted && t->m_pPoolCount && t->m_nRef == static_cast<ULONG>(held(t))) ++inside;
    }
    return m_pPoolCount->load() > inside;
}

HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* params) {
    if (!params) return D3DERR_INVALIDCALL;
    if (m_nLost.load() == 1) return D3DERR_DEVICELOST;
    // Tested before any binding is touched, so a refused reset leaves the device's bindings and
    // states as they were.
    if (HeldOutside()) return D3DERR_INVALIDCALL;
    for (auto& t : m_pTextures) Hold(t, static_cast<IDirect3DTexture9*>(nullptr));
    Hold(m_pStream, static_cast<IDirect3DVertexBuffer9*>(nullptr));
    Hold(m_pIndices, static_cast<IDirect3DIndexBuffer9*>(nullptr));
    // Going back to the back buffer lets go of a render-target texture; CreateBackBuffer then
    // replaces the buffer itself.
    Hold(m_pRenderTarget, m_pBackBuffer);
    SetInitialStates();
    m_Params = *params;
    m_bInScene = false;
    m_nLost = 0;
    return CreateBackBuffer();
}

HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND, const void*) {
    if (Lost()) return D3DERR_DEVICELOST;
    // With an interval (not IMMEDIATE) Present waits for the vertical blank, which is
    // what paces the frames of the Direct3D back end.
    // Full screen keeps the rate it asked for (the desktop's mode never changes).
    if (m_Params.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE)
        DisplayWaitForVerticalBlank(
            m_Params.Windowed ? 0 : static_cast<int>(m_Params.FullScreen_RefreshRateInHz));
    // The back buffer is shown whole, whatever the render target is; the rectangles and window
    // passed in are ignored.
    DisplaySubmitFrame(m_pBackBuffer->m_Pixels, nullptr);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetBackBuffer(UINT swapChain, UINT index, DWORD, IDirect3DSurface9** surface) {
    if (swapChain != 0 || index != 0 || !surface) return D3DERR_INVALIDCALL;
    // The caller must release this reference, or HeldOutside makes the next Reset fail.
    m_pBackBuffer->AddRef();
    *surface = m_pBackBuffer;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetDialogBoxMode(BOOL) {
    return D3D_OK;
}

UINT IDirect3DDevice9::GetAvailableTextureMem() {
    // Capped before the cast: 8 GiB free reports 0xFFFFFFFF, where plain truncation to 32 bits
    // would give 0.
    return static_cast<UINT>(std::min<int64_t>(VideoMemoryFree(), 0xFFFFFFFFll));
}

HRESULT IDirect3DDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    // Null is refused, so a call here can change the target but never leave the device without
    // one.
    if (index != 0 || !surface || !(surface->m_Desc.Usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
    Hold(m_pRenderTarget, surface);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
    if (index != 0 || !surface || !m_pRenderTarget) return D3DERR_INVALIDCALL;
    m_pRenderTarget->AddRef();
    *surface = m_pRenderTarget;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginScene() {
    if (m_bInScene) return D3DERR_INVALIDCALL;
    m_bInScene = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
    if (!m_bInScene) return D3DERR_INVALIDCALL;
    m_bInScene = false;
    return D3D_OK;
}

// Fills the current render target, not necessarily the back buffer. Depth and stencil are ignored,
// and a call without D3DCLEAR_TARGET succeeds without effect.
HRESULT IDirect3DDevice9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, DWORD color, float, DWORD) {
    if (!(flags & D3DCLEAR_TARGET) || !m_pRenderTarget || Lost()) return D3D_OK;
    // The cached runs describe the old picture and would mislead a later draw from this surface.
    m_pRenderTarget->DropAlphaRuns();
    cPixelBuffer& target = m_pRenderTarget->m_Pixels;
    // Converted once for all rectangles: 0xFF804020 becomes 0x8204 in R5G6B5.
    const uint32_t value = ArgbToLayout(target.Layout(), color);
    if (count == 0 || !rects) {
        target.Fill(0, 0, target.Width(), target.Height(), value);
        return D3D_OK;
    }
    for (DWORD i = 0; i < count; ++i) target.Fill(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2, value);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderState(DWORD state, DWORD value) {
    // The bound is the array's size; the value itself is stored unchecked.
    if (state >= 256) return D3DERR_INVALIDCALL;
    m_RenderStates[state] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(DWORD state, DWORD* value) {
    if (state >= 256 || !value) return D3DERR_INVALIDCALL;
    *value = m_RenderStates[state];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, DWORD type, DWORD value) {
    if (sampler >= 2 || type >= 16) return D3DERR_INVALIDCALL;
    m_SamplerStates[sampler][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, DWORD type, DWORD value) {
    if (stage >= 2 || type >= 33) return D3DERR_INVALIDCALL;
    m_StageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, DWORD type, DWORD* value) {
    if (stage >= 2 || type >= 33 || !value) return D3DERR_INVALIDCALL;
    *value = m_StageStates[stage][type];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* texture) {
    if (stage >= 2) return D3DERR_INVALIDCALL;
    // A null texture empties the stage.
    Hold(m_pTextures[stage], texture);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf) {
    m_dwFVF = fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                          UINT stride) {
    if (stream != 0) return D3DERR_INVALIDCALL;
    // The reference keeps the buffer alive while bound, even after the caller releases it; null
    // unbinds.
    Hold(m_pStream, buffer);
    m_nStreamOffset = offset;
    m_nStreamStride = stride;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* buffer) {
    Hold(m_pIndices, buffer);
    return D3D_OK;
}
