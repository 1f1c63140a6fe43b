// platform/quad_device.h
// The textured-quad device: a software renderer with the Direct3D 9 behaviour the
// graphics library uses. Pre-transformed vertices (x, y, z, rhw, diffuse, u, v; FVF
// XYZRHW | DIFFUSE | TEX1) are drawn as triangle strips or lists into the back buffer
// (R5G6B5, X1R5G5B5, A1R5G5B5, X8R8G8B8) or render-target textures (A1R5G5B5,
// A8R8G8B8), with the render states, sampler states and stage-0 operations below.
//
// Behaviour decided here, where Direct3D 9 leaves the result to the hardware:
// - Rasterisation: pixel centres lie on integer coordinates; a pixel belongs to a
//   triangle when its centre is inside, or on a left or top edge (top-left fill rule),
//   so the two triangles of a quad never both draw a pixel.
// - Sampling is by the nearest texel: texel = floor(u * width + 1/4096) (the small bias
//   makes centres that fall exactly between two texels take the right one every time),
//   wrapped (D3DTADDRESS_WRAP) or clamped (D3DTADDRESS_CLAMP). Filters other than point
//   sampling are taken as point sampling.
// - Colour arithmetic is on 8-bit channels: MODULATE is (a * b + 127) / 255, ADD and
//   SUBTRACT saturate, BLENDFACTORALPHA is (a * f + b * (255 - f) + 127) / 255 with f the
//   texture factor's alpha. Stage 0 with no texture samples opaque white. ALPHAOP
//   DISABLE passes the diffuse alpha on (the stage's current value).
// - Alpha blending (SRCALPHA / INVSRCALPHA, ONE, ZERO) applies to the destination
//   alpha too: a = (sa * f + da * g + 127) / 255 like the colour channels.
// - Formats: 5- and 6-bit channels widen by bit replication and narrow by truncation;
//   a one-bit alpha is set from 128 upward; formats without alpha read as opaque.
// - Textures of the default pool (render targets included) cannot be locked; they are
//   read back with GetRenderTargetData and written with UpdateSurface, as on Direct3D 9.
//   The back buffer is lockable.
// - Format checks: a format the device draws (not 24-bit) takes no usage, DYNAMIC
//   (textures), RENDERTARGET and SOFTWAREPROCESSING; AUTOGENMIPMAP, DEPTHSTENCIL, DMAP,
//   DYNAMIC on a plain surface and unknown formats are D3DERR_NOTAVAILABLE; the usages of
//   vertex buffers (DONOTCLIP, NPATCHES, POINTS, RTPATCHES, WRITEONLY) and other resource
//   types are D3DERR_INVALIDCALL.
// - The device is lost only when a test says so (LoseForTests: the user switched away
//   from full screen). While lost, TestCooperativeLevel answers D3DERR_DEVICELOST, then
//   D3DERR_DEVICENOTRESET once a test allows the reset (AllowResetForTests); Present
//   answers D3DERR_DEVICELOST in both and shows nothing; draws and Clear do nothing and
//   answer D3D_OK; GetRenderTargetData answers D3DERR_DEVICELOST. Reset answers
//   D3DERR_DEVICELOST while the device is lost, and D3DERR_INVALIDCALL while a texture
//   or surface of the default pool is still held outside the device (the device's own
//   bindings do not count) or the back buffer is; a reset that succeeds drops the
//   bindings, puts every state back to its initial value and makes a new back buffer.
// - Present hands the back buffer to the window thread as the finished frame; with a
//   presentation interval other than IMMEDIATE it first waits for the vertical blank,
//   at the full-screen refresh rate asked for, or the desktop's in a window.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/alpha_runs.h"
#include "platform/pixel_layout.h"
#include "platform/win_graphics_types.h"

using D3DFORMAT = DWORD;
constexpr D3DFORMAT D3DFMT_UNKNOWN = 0;
constexpr D3DFORMAT D3DFMT_R8G8B8 = 20;
constexpr D3DFORMAT D3DFMT_A8R8G8B8 = 21;
constexpr D3DFORMAT D3DFMT_X8R8G8B8 = 22;
constexpr D3DFORMAT D3DFMT_R5G6B5 = 23;
constexpr D3DFORMAT D3DFMT_X1R5G5B5 = 24;
constexpr D3DFORMAT D3DFMT_A1R5G5B5 = 25;
constexpr D3DFORMAT D3DFMT_INDEX16 = 101;

using D3DPOOL = DWORD;
constexpr D3DPOOL D3DPOOL_DEFAULT = 0;
constexpr D3DPOOL D3DPOOL_MANAGED = 1;
constexpr D3DPOOL D3DPOOL_SYSTEMMEM = 2;

using D3DDEVTYPE = DWORD;
constexpr D3DDEVTYPE D3DDEVTYPE_HAL = 1;
constexpr UINT D3DADAPTER_DEFAULT = 0;
constexpr UINT D3D_SDK_VERSION = 32;

constexpr DWORD D3DUSAGE_RENDERTARGET = 0x00000001;
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x00000002;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x00000008;
constexpr DWORD D3DUSAGE_SOFTWAREPROCESSING = 0x00000010;
constexpr DWORD D3DUSAGE_DONOTCLIP = 0x00000020;
constexpr DWORD D3DUSAGE_POINTS = 0x00000040;
constexpr DWORD D3DUSAGE_RTPATCHES = 0x00000080;
constexpr DWORD D3DUSAGE_NPATCHES = 0x00000100;
constexpr DWORD D3DUSAGE_DYNAMIC = 0x00000200;
constexpr DWORD D3DUSAGE_AUTOGENMIPMAP = 0x00000400;
constexpr DWORD D3DUSAGE_DMAP = 0x00004000;

using D3DRESOURCETYPE = DWORD;
constexpr D3DRESOURCETYPE D3DRTYPE_SURFACE = 1;
constexpr D3DRESOURCETYPE D3DRTYPE_TEXTURE = 3;

constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x00000020;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x00000040;
constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x00000001;
constexpr DWORD D3DSWAPEFFECT_DISCARD = 1;
constexpr DWORD D3DSWAPEFFECT_COPY = 3;
constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0x00000000;
constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;
constexpr DWORD D3DBACKBUFFER_TYPE_MONO = 0;

constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x00000002;
constexpr DWORD D3DPTEXTURECAPS_SQUAREONLY = 0x00000020;
constexpr DWORD D3DCAPS2_DYNAMICTEXTURES = 0x20000000;
constexpr DWORD D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD = 0x00000020;

constexpr HRESULT D3D_OK = 0;
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = static_cast<HRESULT>(0x88760818u);
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);

// Render states.
using D3DRENDERSTATETYPE = DWORD;
constexpr DWORD D3DRS_ZENABLE = 7;
constexpr DWORD D3DRS_SRCBLEND = 19;
constexpr DWORD D3DRS_DESTBLEND = 20;
constexpr DWORD D3DRS_CULLMODE = 22;
constexpr DWORD D3DRS_ALPHABLENDENABLE = 27;
constexpr DWORD D3DRS_TEXTUREFACTOR = 60;
constexpr DWORD D3DRS_COLORVERTEX = 141;
constexpr DWORD D3DRS_DIFFUSEMATERIALSOURCE = 145;
constexpr DWORD D3DBLEND_ZERO = 1;
constexpr DWORD D3DBLEND_ONE = 2;
constexpr DWORD D3DBLEND_SRCALPHA = 5;
constexpr DWORD D3DBLEND_INVSRCALPHA = 6;
constexpr DWORD D3DCULL_NONE = 1;
constexpr DWORD D3DMCS_COLOR1 = 1;

// Sampler states.
constexpr DWORD D3DSAMP_ADDRESSU = 1;
constexpr DWORD D3DSAMP_ADDRESSV = 2;
constexpr DWORD D3DSAMP_MAGFILTER = 5;
constexpr DWORD D3DSAMP_MINFILTER = 6;
constexpr DWORD D3DTADDRESS_WRAP = 1;
constexpr DWORD D3DTADDRESS_CLAMP = 3;
constexpr DWORD D3DTEXF_POINT = 1;

// Texture stage states and their values.
constexpr DWORD D3DTSS_COLOROP = 1;
constexpr DWORD D3DTSS_COLORARG1 = 2;
constexpr DWORD D3DTSS_COLORARG2 = 3;
constexpr DWORD D3DTSS_ALPHAOP = 4;
constexpr DWORD D3DTSS_ALPHAARG1 = 5;
constexpr DWORD D3DTSS_ALPHAARG2 = 6;
constexpr DWORD D3DTOP_DISABLE = 1;
constexpr DWORD D3DTOP_SELECTARG1 = 2;
constexpr DWORD D3DTOP_SELECTARG2 = 3;
constexpr DWORD D3DTOP_MODULATE = 4;
constexpr DWORD D3DTOP_MODULATE2X = 5;
constexpr DWORD D3DTOP_ADD = 7;
constexpr DWORD D3DTOP_SUBTRACT = 10;
constexpr DWORD D3DTOP_BLENDFACTORALPHA = 14;
constexpr DWORD D3DTA_DIFFUSE = 0;
constexpr DWORD D3DTA_CURRENT = 1;
constexpr DWORD D3DTA_TEXTURE = 2;
constexpr DWORD D3DTA_TFACTOR = 3;

using D3DPRIMITIVETYPE = DWORD;
constexpr DWORD D3DPT_TRIANGLELIST = 4;
constexpr DWORD D3DPT_TRIANGLESTRIP = 5;
constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_TEX1 = 0x100;
constexpr DWORD D3DLOCK_DISCARD = 0x00002000;

// The one vertex layout drawn: 28 bytes.
struct cQuadVertex {
    float x, y, z, rhw;
    DWORD diffuse;
    float u, v;
};
static_assert(sizeof(cQuadVertex) == 28);

// The capabilities the library reads (a part of Direct3D 9's structure).
struct D3DCAPS9 {
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    UINT AdapterOrdinal = 0;
    DWORD Caps = 0;
    DWORD Caps2 = 0;
    DWORD Caps3 = 0;
    DWORD PresentationIntervals = 0;
    DWORD TextureCaps = 0;
    DWORD MaxTextureWidth = 0;
    DWORD MaxTextureHeight = 0;
    DWORD MaxTextureBlendStages = 0;
    DWORD MaxSimultaneousTextures = 0;
};

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth = 0;
    UINT BackBufferHeight = 0;
    D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
    UINT BackBufferCount = 0;
    DWORD MultiSampleType = 0;
    DWORD MultiSampleQuality = 0;
    DWORD SwapEffect = 0;
    HWND hDeviceWindow = nullptr;
    BOOL Windowed = FALSE;
    BOOL EnableAutoDepthStencil = FALSE;
    D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    DWORD Flags = 0;
    UINT FullScreen_RefreshRateInHz = 0;
    UINT PresentationInterval = 0;
};

// What the adapter says of its driver: here SDL's video driver and SDL's version,
// packed high to low in 16-bit parts.
struct D3DADAPTER_IDENTIFIER9 {
    char Driver[512] = {};
    char Description[512] = {};
    char DeviceName[32] = {};
    uint64_t DriverVersion = 0;
};

struct D3DDISPLAYMODE {
    UINT Width = 0;
    UINT Height = 0;
    UINT RefreshRate = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    DWORD Type = 0;
    DWORD Usage = 0;
    D3DPOOL Pool = 0;
    DWORD MultiSampleType = 0;
    DWORD MultiSampleQuality = 0;
    UINT Width = 0;
    UINT Height = 0;
};

struct D3DLOCKED_RECT {
    int Pitch = 0;
    void* pBits = nullptr;
};

struct D3DRECT {
    LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The pixel layout of a surface format; nBits 0 for formats the device does not know.
cPixelLayout LayoutOfFormat(D3DFORMAT format);

class IDirect3DDevice9;
class IDirect3DTexture9;

class IDirect3DSurface9 {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT GetDesc(D3DSURFACE_DESC* desc);
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect();

    // The picture (tests and the device's own copies); the caller may write it.
    cPixelBuffer& Pixels() {
        DropAlphaRuns();
        return m_Pixels;
    }
    const D3DSURFACE_DESC& Desc() const { return m_Desc; }

private:
    friend class IDirect3DDevice9;
    friend class IDirect3DTexture9;
    IDirect3DSurface9() = default;
    ~IDirect3DSurface9();
    // The runs of opaque and blended texels of an A8R8G8B8 picture, made at its second
    // draw since it last changed (nullptr before, or while locked); every write of the
    // picture drops them.
    const cAlphaRuns* AlphaRuns();
    void DropAlphaRuns() {
        m_pAlphaRuns.reset();
        m_nDrawsSinceChange = 0;
    }

    ULONG m_nRef = 1;
    IDirect3DTexture9* m_pContainer = nullptr;  // a texture level counts on its texture
    D3DSURFACE_DESC m_Desc;
    cPixelBuffer m_Pixels;
    bool m_bLockable = false;
    bool m_bLocked = false;
    int64_t m_nVideoBytes = 0;
    std::shared_ptr<std::atomic<int>> m_pPoolCount;  // set on a default-pool object the device counts
    std::unique_ptr<cAlphaRuns> m_pAlphaRuns;
    int m_nDrawsSinceChange = 0;
};

class IDirect3DTexture9 {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface);
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
    DWORD GetLevelCount() { return 1; }
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);

    IDirect3DSurface9* Level() { return m_pLevel; }

private:
    friend class IDirect3DDevice9;
    IDirect3DTexture9() = default;
    ~IDirect3DTexture9();

    ULONG m_nRef = 1;
    IDirect3DSurface9* m_pLevel = nullptr;           // owned
    std::shared_ptr<std::atomic<int>> m_pPoolCount;  // set on a default-pool texture
};

// Vertex and index buffers: plain bytes.
class IDirect3DVertexBuffer9 {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    friend class IDirect3DDevice9;
    friend class IDirect3DIndexBuffer9;
    IDirect3DVertexBuffer9() = default;
    ULONG m_nRef = 1;
    std::vector<uint8_t> m_Bytes;
    bool m_bLocked = false;
};

class IDirect3DIndexBuffer9 {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();

private:
    friend class IDirect3DDevice9;
    IDirect3DIndexBuffer9() = default;
    ULONG m_nRef = 1;
    std::vector<uint8_t> m_Bytes;
    bool m_bLocked = false;
};

class IDirect3DDevice9 {
public:
    ULONG AddRef();
    ULONG Release();

    HRESULT GetDeviceCaps(D3DCAPS9* caps);
    HRESULT TestCooperativeLevel();
    HRESULT Reset(D3DPRESENT_PARAMETERS* params);
    HRESULT Present(const RECT* src, const RECT* dst, HWND wnd, const void* dirty);
    HRESULT GetBackBuffer(UINT swapChain, UINT index, DWORD type, IDirect3DSurface9** surface);
    HRESULT SetDialogBoxMode(BOOL bEnable);
    UINT GetAvailableTextureMem();

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared);
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, HANDLE* shared);
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* shared);
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared);
    HRESULT UpdateSurface(IDirect3DSurface9* src, const RECT* srcRect, IDirect3DSurface9* dst,
                          const POINT* dstPoint);
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dst);
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface);
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface);

    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, DWORD color, float z, DWORD stencil);

    HRESULT SetRenderState(DWORD state, DWORD value);
    HRESULT GetRenderState(DWORD state, DWORD* value);
    HRESULT SetSamplerState(DWORD sampler, DWORD type, DWORD value);
    HRESULT SetTextureStageState(DWORD stage, DWORD type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, DWORD type, DWORD* value);
    HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture);
    HRESULT SetFVF(DWORD fvf);
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer);
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount);
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride);

    // Tests: the device is lost, then it can be reset (see the rules above).
    void LoseForTests();
    void AllowResetForTests();

private:
    friend class IDirect3D9;
    // The states a new or reset device starts with.
    void SetInitialStates();
    bool Lost() const { return m_nLost.load() != 0; }
    // Default-pool objects held outside the device, or the back buffer held so.
    bool HeldOutside() const;
    IDirect3DDevice9() = default;
    ~IDirect3DDevice9();
    HRESULT CreateBackBuffer();
    // Draws primitives from vertices already in drawing order.
    HRESULT DrawSequence(D3DPRIMITIVETYPE type, UINT primitiveCount,
                         const std::vector<cQuadVertex>& vertices);
    void DrawTriangle(const cQuadVertex& a, const cQuadVertex& b, const cQuadVertex& c);
    bool DrawRectangle(const cQuadVertex& a, const cQuadVertex& b, const cQuadVertex& c,
                       const cQuadVertex& d);
    // Whether stage 0 passes texels through unchanged (1), or unchanged and opaque (2),
    // under the usual blend; 0 when every pixel must be shaded.
    int CopiesTexels(uint32_t diffuse) const;
    int TexelIndex(double t, int size, DWORD address) const;
    uint32_t SampleTexel(double u, double v) const;
    uint32_t ShadePixel(uint32_t texel, uint32_t diffuse, uint32_t dst) const;

    ULONG m_nRef = 1;
    D3DPRESENT_PARAMETERS m_Params;
    D3DCAPS9 m_Caps;
    IDirect3DSurface9* m_pBackBuffer = nullptr;
    IDirect3DSurface9* m_pRenderTarget = nullptr;
    IDirect3DTexture9* m_pTextures[2] = {nullptr, nullptr};
    IDirect3DVertexBuffer9* m_pStream = nullptr;
    UINT m_nStreamOffset = 0, m_nStreamStride = 0;
    IDirect3DIndexBuffer9* m_pIndices = nullptr;
    DWORD m_dwFVF = 0;
    bool m_bInScene = false;
    DWORD m_RenderStates[256] = {};
    DWORD m_SamplerStates[2][16] = {};
    DWORD m_StageStates[2][33] = {};
    // 0 working, 1 lost, 2 lost and ready for a reset. The restore runs on the window
    // thread while the game thread draws, hence atomic.
    std::atomic<int> m_nLost{0};
    std::shared_ptr<std::atomic<int>> m_pPoolCount = std::make_shared<std::atomic<int>>(0);
    std::vector<cQuadVertex> m_Vertices;  // the vertices of the draw being made
};

class IDirect3D9 {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps);
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
    // One adapter per display (platform/system_info.h); each has the same device.
    UINT GetAdapterCount();
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier);
    // Whether a surface or texture of the format takes the usage (see the rules above).
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resource, D3DFORMAT format);
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device);

private:
    friend IDirect3D9* Direct3DCreate9(UINT);
    IDirect3D9() = default;
    ULONG m_nRef = 1;
};

// nullptr unless the version is D3D_SDK_VERSION (or while a test has made the device
// unavailable).
IDirect3D9* Direct3DCreate9(UINT sdkVersion);

// What the device reports of itself; tests change it to meet other hardware.
struct cQuadDeviceCaps {
    bool bPow2 = true;         // textures must have power-of-two sizes
    bool bSquareOnly = false;  // textures must be square
    DWORD nMaxTextureWidth = 4096;
    DWORD nMaxTextureHeight = 4096;
    bool bAvailable = true;  // false: Direct3DCreate9 answers nullptr
};
void SetQuadDeviceCaps(const cQuadDeviceCaps& caps);
const cQuadDeviceCaps& QuadDeviceCaps();
