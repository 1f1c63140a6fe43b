// graphics/surface.cpp
#include "graphics/surface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/blit.h"
#include "graphics/fill.h"
#include "graphics/library_core.h"
#include "graphics/scene.h"
#include "graphics/transparent_colour.h"
#include "platform/d3dx.h"
#include "platform/gdi_bitmap.h"
#include "shell/main_window_handle.h"
#include "shell/message_boxes.h"
#include "shell/report_log.h"

namespace {

// Creates, fills, loads and releases pictures for two back ends, Direct3D and DirectDraw, with
// IsDirect3D() choosing the path. The public calls hang a zeroed part on the record and pass it to
// a back-end creator, which makes the texture or surface and then records its sizes. Direct3D
// surfaces that own a texture also go on g_SurfaceList as raw pointers, so a record has to leave
// that list before it is destroyed and be followed when it moves. Table loading, the growing
// vector and the list variants all go through the same two creation calls and the same release.
constexpr DWORD kQuadFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A null source gives an empty name. strncpy writes no terminator when the source fills the 259
// bytes it may copy, so the last byte is set by hand.
void CopyName(char (&dst)[260], const char* src) {
    std::strncpy(dst, src ? src : "", sizeof dst - 1);
    dst[sizeof dst - 1] = 0;
}

template <class T>
void ReleaseInterface(T*& p) {
    // Resetting the pointer makes a second release harmless and lets later null tests see that the
    // object is gone.
    if (p) p->Release();
    p = nullptr;
}

// The name an empty surface goes by in the messages: "空".
constexpr const char* kEmptyName = "\x8B\xF3";
// VRAM不足のためシステムメモリにテクスチャを作成します。(%s)
constexpr const char* kVramFallbackFormat =
    "VRAM\x95s\x91\xAB\x82\xCC\x82\xBD\x82\xDF\x83V\x83X\x83"
    "e\x83\x80\x83\x81\x83\x82\x83\x8A\x82\xC9\x83"
    "e\x83N\x83X\x83`\x83\x83\x82\xF0\x8D\xEC\x90\xAC\x82\xB5\x82\xDC\x82\xB7\x81"
    "B(%s)";

// The texture size the device rules give; a size over the device's limit is reported
// and the creation goes on.
void FitTextureSize(int* w, int* h, const char* name) {
    DDAdjustTextureSize(w, h);
    // The result only decides whether a warning is logged; the adjusted size is used either way.
    if (!DDCheckTextureSize(*w, *h))
        ReportLogEc(
            "\x8F\xE3\x8BL\x82\xCC\x97\x9D\x97R\x82\xC5\x83"
            "e\x83N\x83X\x83`\x83\x83\x82\xCC\x95`"
            "\x89\xE6\x82\xAA\x8E\xB8\x94s\x82\xB7\x82\xE9\x89\xC2\x94\\\x90\xAB"
            "\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81"
            "B(%s)",  // 上記の理由でテクスチャの描画が失敗する可能性があります。(%s)
            name);
}

// Drops what a Direct3D part holds before it is filled anew.
void ReleaseDeviceObjects(DTDATA* dt) {
    // All four pointers end up null, which TakeSurfaceLevel and the system-memory twin test rely
    // on to create new objects.
    ReleaseInterface(dt->lpTexture);
    ReleaseInterface(dt->lpVertexBuffer);
    ReleaseInterface(dt->lpSystemSurface);
    ReleaseInterface(dt->lpSurface);
}

// A texture the game cannot do without could not be made: the program ends.
bool TextureFailure() {
    if (IsDirect3D() && !lpDTCon->strTextureErr.empty()) ErrorBoxF("%s", lpDTCon->strTextureErr.c_str());
    PostCloseToMainWindow();
    // The constant false lets a creator that returns bool end with this call directly.
    return false;
}

// Makes room for the four corners of one quad. The HRESULT is stored on success as well as on
// failure, and a caller that does not need it passes null.
bool CreateVertexBuffer(DTDATA* dt, HRESULT* result) {
    // The managed pool keeps the buffer across a device reset, so the restore path has no need to
    // make it again.
    HRESULT hr = lpDevice->CreateVertexBuffer(4 * sizeof(cQuadVertex), D3DUSAGE_WRITEONLY, kQuadFVF,
                                              D3DPOOL_MANAGED, &dt->lpVertexBuffer, nullptr);
    if (result) *result = hr;
    return SUCCEEDED(hr);
}

// Level 0 of the texture and its description, when not held yet.
bool TakeSurfaceLevel(DTDATA* dt) {
    if (!dt->lpSurface) {
        // GetSurfaceLevel adds a reference of its own, which is why lpSurface is released
        // separately from lpTexture.
        HRESULT hr = dt->lpTexture->GetSurfaceLevel(0, &dt->lpSurface);
        if (FAILED(hr)) {
            ReportLogEc("GetSurfaceLevel Err hr = %x", static_cast<unsigned>(hr));
            return false;
        }
    }
    // The description is read again even when the surface was already held; the creators take the
    // allocated size from it.
    dt->lpSurface->GetDesc(&dt->desc);
    return true;
}

// Clear works on the bound target, so the surface is bound, cleared and then unbound again. If
// binding fails nothing is cleared, and the caller is not told.
void ClearRenderTarget(DTDATA* dt, DWORD colour) {
    if (FAILED(lpDevice->SetRenderTarget(0, dt->lpSurface))) return;
    lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
    // The library's current target is put back, or the back buffer if that fails; otherwise later
    // drawing would land in the surface just cleared.
    if (!DDSetRenderTarget(0, lpDTCon->lpTargetSD) && BackBuffer.lpDT && BackBuffer.lpDT->lpSurface)
        lpDevice->SetRenderTarget(0, BackBuffer.lpDT->lpSurface);
}

// A new Direct3D part: names, memory type and key flag, and (unless it draws through a
// base) an identifier and its own vertex buffer. False when the buffer cannot be made.
bool StartPart(DDSURFACEDATA* sd, const char* name, const char* file, int nMemoryType, BOOL bColorKey,
               BOOL bShareBase, HRESULT* result) {
    DTDATA* dt = sd->lpDT;
    CopyName(sd->szName, name);
    CopyName(sd->szFileName, file);
    // Objects from an earlier creation go first, since the creators overwrite these pointers
    // without looking at them.
    ReleaseDeviceObjects(dt);
    dt->nMemoryType = nMemoryType;
    dt->bRenderTarget = 0;
    // Only the value 1 turns the key on; any other non-zero BOOL counts as off.
    dt->bColorKey = bColorKey == 1;
    // A part that shares a base gets neither an identifier nor a vertex buffer, and leaves here
    // with all its interfaces null.
    if (bShareBase) return true;
    dt->nID = lpDTCon->nNextID++;
    return CreateVertexBuffer(dt, result);
}

// Makes an empty texture surface. With bRestore the names, identifier, vertex buffer and list
// entry of the existing part are kept, and only what a device reset takes away is made again.
bool CreateSurfaceD3D(DDSURFACEDATA* sd, int width, int height, BOOL bColorKey, BOOL bSystemMemory,
                      int nMemoryType, BOOL bShareBase, BOOL bRestore) {
    DTDATA* dt = sd->lpDT;
    if (!dt || !lpDevice) return false;
    if (!bRestore && !StartPart(sd, "OffScreen", "E", nMemoryType, bColorKey, bShareBase, nullptr)) {
        ReportLogEc("CreateVertexBuffer Err");
        return false;
    }
    // Sharing a base means only sizes are recorded: no texture is made and the record does not
    // join g_SurfaceList.
    if (bShareBase) {
        sd->nWidth = sd->nTexWidth = width;
        sd->nHeight = sd->nTexHeight = height;
        sd->bSystemMemory = bSystemMemory;
        return true;
    }
    int tw = width, th = height;
    FitTextureSize(&tw, &th, kEmptyName);
    // An empty surface asked for without a render target is still made as one, and the part
    // remembers the changed type.
    if (dt->nMemoryType == DTMEMORYTYPE_VIDEO_NORT) dt->nMemoryType = DTMEMORYTYPE_VIDEO_RT;
    if (dt->nMemoryType == DTMEMORYTYPE_VIDEO_RT) {
        dt->bRenderTarget = 1;
        // Direct3D 9 allows render targets only in the default pool, whose contents are lost on a
        // device reset; this is why the step also runs on a restore.
        HRESULT hr = D3DXCreateTexture(lpDevice, tw, th, 1, D3DUSAGE_RENDERTARGET, lpDTCon->fmtTexture,
                                       D3DPOOL_DEFAULT, &dt->lpTexture);
        if (hr == D3DERR_OUTOFVIDEOMEMORY) {
            ReportLogEc(kVramFallbackFormat, kEmptyName);
            // Changing the type sends control into the system-memory block below. Only a lack of
            // video memory does this; other failures end the creation.
            dt->nMemoryType = DTMEMORYTYPE_SYSTEM;
        } else if (FAILED(hr)) {
            return false;
        }
    }
    // Reached by request or by the fallback above. A restore skips it because system-memory
    // textures survive a device reset, so the one already held stays in use.
    if (dt->nMemoryType == DTMEMORYTYPE_SYSTEM && !bRestore) {
        dt->bRenderTarget = 0;
        HRESULT hr = D3DXCreateTexture(lpDevice, tw, th, 1, D3DUSAGE_DYNAMIC, lpDTCon->fmtTexture,
                                       D3DPOOL_SYSTEMMEM, &dt->lpTexture);
        if (FAILED(hr)) {
            ReportLogEc("D3DXCreateTexture Err hr = %x", static_cast<unsigned>(hr));
            return TextureFailure();
        }
    }
    // Also catches a restore that fell back to system memory without a texture to keep.
    if (!dt->lpTexture || !TakeSurfaceLevel(dt)) return false;
    // A render target in the default pool cannot be locked directly, so a twin is kept for
    // cSurfaceLock. It takes its size and format from the description because GetRenderTargetData
    // needs both to match.
    if (dt->nMemoryType == DTMEMORYTYPE_VIDEO_RT && !dt->lpSystemSurface) {
        HRESULT hr = lpDevice->CreateOffscreenPlainSurface(dt->desc.Width, dt->desc.Height, dt->desc.Format,
                                                           D3DPOOL_SYSTEMMEM, &dt->lpSystemSurface, nullptr);
        if (FAILED(hr)) {
            ReportLogEc("CreateOffscreenPlainSurface Err hr = %x", static_cast<unsigned>(hr));
            return TextureFailure();
        }
    }
    // The requested size and the allocated one are kept apart: 100 x 50 on a power-of-two device
    // is drawn as 100 x 50 but asks for a texture of 128 x 64.
    sd->nWidth = width;
    sd->nHeight = height;
    sd->nTexWidth = dt->desc.Width;
    sd->nTexHeight = dt->desc.Height;
    sd->bSystemMemory = bSystemMemory;
    // A new render target has undefined contents, so it starts out filled with one colour.
    if (dt->bRenderTarget) ClearRenderTarget(dt, lpDTCon->dwTransmitBack_32);
    // A restored surface is already on the list; adding it again would leave it there twice.
    if (!bRestore) g_SurfaceList.push_back(sd);
    return true;
}

// Makes an offscreen DirectDraw surface, first in the memory asked for and then, if that was not
// system memory, a second time in system memory. The record's sizes change only after one attempt
// succeeds.
bool CreateSurfaceDD(DDSURFACEDATA* sd, int width, int height, BOOL bColorKey, BOOL bSystemMemory) {
    if (!sd->lpDDS || !g_lpDD) return false;
    ReleaseInterface(sd->lpDDS->lpDDSurface);
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (bSystemMemory == 1 ? DDSCAPS_SYSTEMMEMORY : 0);
    int usedSystem = bSystemMemory == 1;
    if (FAILED(g_lpDD->CreateSurface(&desc, &sd->lpDDS->lpDDSurface, nullptr))) {
        if (usedSystem) {
            ReportLogEc("CreateSurface System Err");
            return false;
        }
        // The same description is used again with one more flag, so the retry differs only in
        // where the memory comes from.
        desc.ddsCaps.dwCaps |= DDSCAPS_SYSTEMMEMORY;
        if (FAILED(g_lpDD->CreateSurface(&desc, &sd->lpDDS->lpDDSurface, nullptr))) {
            ReportLogEc("CreateSurface Video -> System Err");
            return false;
        }
        usedSystem = 1;
    }
    if (bColorKey == 1) {
        // Equal low and high values make the key a single colour rather than a range. A failure to
        // set it is logged and the surface is still used.
        DDCOLORKEY key{g_dwColorKey, g_dwColorKey};
        if (FAILED(sd->lpDDS->lpDDSurface->SetColorKey(DDCKEY_SRCBLT, &key))) ReportLogEc("SetColorKey Err");
    }
    sd->nWidth = sd->nTexWidth = width;
    sd->nHeight = sd->nTexHeight = height;
    // Records where the surface ended up, which may be system memory even though the caller did
    // not ask for it.
    sd->bSystemMemory = usedSystem;
    DDFillRect(sd, 0, 0, width, height, 0);
    return true;
}

// Finds the size by loading the whole bitmap through GDI and throwing it away. On failure the
// outputs are left untouched.
bool ReadBitmapSize(const char* file, int* width, int* height) {
    // Zero for both sizes, without LR_DEFAULTSIZE, keeps the bitmap's own dimensions.
    HANDLE bitmap = LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (!bitmap) return false;
    BITMAP bm;
    GetObjectA(bitmap, sizeof bm, &bm);
    // GetObjectA has copied the sizes into bm, so they stay readable after the bitmap is deleted.
    DeleteObject(static_cast<HGDIOBJ>(bitmap));
    *width = bm.bmWidth;
    *height = bm.bmHeight;
    return true;
}

// The file is opened first for its size, then a surface of that size is created, and CopyBitmap
// brings in the pixels. The result is 0 or one of the loader's error codes.
int CreateSurfaceFromFileDD(DDSURFACEDATA* sd, const char* file, BOOL bColorKey, int bpp, BOOL bSystemMemory,
                            const char* lpPalName, int nMirrorWidth, int nMirrorHeight) {
    int width = 0, height = 0;
    if (!ReadBitmapSize(file, &width, &height)) {
        EcLogPuts(file ? file : "");
        return LOADIMAGE_ERR;
    }
    if (!CreateSurfaceDD(sd, width, height, bColorKey, bSystemMemory)) return CREATESURFACE_ERR;
    // When the copy fails, the new surface stays attached to the record until it is released or
    // created anew.
    if (!CopyBitmap(sd, file, bpp, lpPalName, nMirrorWidth, nMirrorHeight)) return LOADIMAGE_ERR;
    sd->nWidth = sd->nTexWidth = width;
    sd->nHeight = sd->nTexHeight = height;
    sd->nMirrorWidth = nMirrorWidth;
    sd->nMirrorHeight = nMirrorHeight;
    CopyName(sd->szFileName, file);
    return 0;
}

// Loads a bitmap into a texture, with the same sharing, fallback and restore rules as the empty
// surface. A failing texture call hands back its HRESULT, so a caller has to treat every non-zero
// result as a failure.
int CreateSurfaceFromFileD3D(DDSURFACEDATA* sd, const char* file, BOOL bColorKey, int bpp, BOOL bSystemMemory,
                             int nMemoryType, BOOL bShareBase, const char* lpPalName, int nMirrorWidth,
                             int nMirrorHeight, BOOL bRestore) {
    DTDATA* dt = sd->lpDT;
    if (!dt || !lpDevice) return CREATESURFACE_ERR;
    HRESULT hr = S_OK;
    if (!bRestore && !StartPart(sd, "OffScreenFromFile", file, nMemoryType, bColorKey, bShareBase, &hr)) {
        ReportLogEc("CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
        return CREATESURFACE_ERR;
    }
    int width = 0, height = 0;
    // The size is read separately because the texture may be larger than the picture, and the
    // record needs the picture's own size.
    if (!ReadBitmapSize(file, &width, &height)) {
        if (file && *file) ReportLogEc("LoadImage Err %s", file);
        return LOADIMAGE_ERR;
    }
    if (bShareBase) {
        sd->nWidth = sd->nTexWidth = width;
        sd->nHeight = sd->nTexHeight = height;
    } else {
        int tw = width, th = height;
        FitTextureSize(&tw, &th, file);
        // A key of zero turns colour keying off in D3DX, which is what depths other than 16 and 32
        // get.
        DWORD key = 0;
        if (bpp == 16) {
            const RGBTRIPLE& c = lpDTCon->rgbTransmit_8;
            // The key is in ARGB order with full alpha, as opaque pixels are compared. Red 255,
            // green 0 and blue 255 give 0xFFFF00FF. D3DX turns matching pixels into transparent
            // black.
            key = 0xFF000000u | c.rgbtRed << 16 | c.rgbtGreen << 8 | c.rgbtBlue;
        } else if (bpp == 32) {
            const RGBTRIPLE& c = lpDTCon->rgbTransmit;
            key = 0xFF000000u | c.rgbtRed << 16 | c.rgbtGreen << 8 | c.rgbtBlue;
        }
        if (dt->nMemoryType == DTMEMORYTYPE_VIDEO_NORT) {
            EcLog(
                "DDCreateSurfaceFromFile Err "
                "DTMEMORYTYPE_VIDEO_NORT\x82\xCC\x8Ew\x92\xE8\x82\xCD\x96\xA2\x91\xCE\x89"
                "\x9E\x82\xC5\x82\xB7\x81"
                "BDTMEMORYTYPE_VIDEO_RT\x82\xC5\x83"
                "e\x83N\x83X\x83`\x83\x83\x82\xF0\x8D\xEC\x90\xAC\x82\xB5\x82\xDC\x82\xB7\x81"
                "B");  // ...の指定は未対応です。DTMEMORYTYPE_VIDEO_RTでテクスチャを作成します。
            dt->nMemoryType = DTMEMORYTYPE_VIDEO_RT;
        }
        if (dt->nMemoryType == DTMEMORYTYPE_VIDEO_RT) {
            // A managed texture with no usage flags: in spite of the memory type, bRenderTarget
            // stays 0 for pictures from files, so they are locked directly and need no twin.
            HRESULT hr = D3DXCreateTextureFromFileEx(lpDevice, file, tw, th, 1, 0, lpDTCon->fmtTexture,
                                                     D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, key,
                                                     nullptr, nullptr, &dt->lpTexture);
            if (hr == D3DERR_OUTOFVIDEOMEMORY) {
                ReportLogEc(kVramFallbackFormat, file);
                // As with empty surfaces, the changed type leads into the system-memory block
                // next.
                dt->nMemoryType = DTMEMORYTYPE_SYSTEM;
            } else if (FAILED(hr)) {
                ReportLogEc(
                    "\x83"
                    "e\x83N\x83X\x83`\x83\x83\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s\x81"
                    "B(%s)",  // テクスチャの作成に失敗。(%s)
                    file);
                return hr;
            }
        }
        // On a restore no new system-memory texture is made; the one already held goes on being
        // used.
        if (dt->nMemoryType == DTMEMORYTYPE_SYSTEM && !bRestore) {
            HRESULT hr = D3DXCreateTextureFromFileEx(lpDevice, file, tw, th, 1, D3DUSAGE_DYNAMIC,
                                                     lpDTCon->fmtTexture, D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE,
                                                     D3DX_DEFAULT, key, nullptr, nullptr, &dt->lpTexture);
            if (FAILED(hr)) {
                ReportLogEc("D3DXCreateTextureFromFileEx Err %x %s", static_cast<unsigned>(hr), file);
                TextureFailure();
                // The HRESULT goes back instead of TextureFailure's false, which as an int would
                // read as 0, the code for success.
                return hr;
            }
        }
        if (!dt->lpTexture || !TakeSurfaceLevel(dt)) return CREATESURFACE_ERR;
        sd->nWidth = width;
        sd->nHeight = height;
        sd->nTexWidth = dt->desc.Width;
        sd->nTexHeight = dt->desc.Height;
        if (nMirrorWidth || nMirrorHeight) {
            // The unflipped picture is loaded into a temporary surface to serve as the source of
            // the flip. Its mirror sizes are zero, so the nested load does not come back into this
            // branch.
            DDSURFACEDATA temp{};
            int r = DDCreateSurfaceFromFile(&temp, file, bColorKey, bpp, bSystemMemory, dt->nMemoryType,
                                            FALSE, lpPalName, 0, 0, FALSE);
            bool mirrored = r == 0 && CreateMirror(sd, &temp, nMirrorWidth, nMirrorHeight);
            // The temporary put itself on g_SurfaceList while loading. Releasing it takes it off
            // again, before the stack record goes away and leaves a dangling pointer there.
            DDReleaseSurface(&temp);
            if (!mirrored) {
                ReportLogEc("CreateMirror Err");
                return 1;
            }
        }
        // Only a new surface joins the list, and only after its mirroring succeeded.
        if (!bRestore) g_SurfaceList.push_back(sd);
    }
    sd->nMirrorWidth = nMirrorWidth;
    sd->nMirrorHeight = nMirrorHeight;
    sd->bSystemMemory = bSystemMemory;
    dt->lpPalIndex = nullptr;
    return 0;
}

}  // namespace

// Tests the part of the running back end only. A record that shares a base has no surface of its
// own and gives false until it is resolved to that base.
bool DDSurfaceUsable(const DDSURFACEDATA* sd) {
    if (!sd) return false;
    if (IsDirect3D()) return sd->lpDT && sd->lpDT->lpSurface;
    return sd->lpDDS && sd->lpDDS->lpDDSurface;
}

// Gives the record a zeroed part for the running back end and keeps one that is already there, so
// repeated calls are harmless. DDReleaseSurfaceData deletes the part.
void DDAllocSurfacePart(DDSURFACEDATA* sd) {
    if (!sd) return;
    if (IsDirect3D()) {
        if (!sd->lpDT) sd->lpDT = new DTDATA{};
    } else if (!sd->lpDDS) {
        sd->lpDDS = new DDSDATA{};
    }
}

// Picks the back end for an empty surface. The memory type, base sharing and restore flags matter
// only to Direct3D; DirectDraw takes none of them.
bool DDCreateSurface(DDSURFACEDATA* sd, int width, int height, BOOL bColorKey, BOOL bSystemMemory,
                     int nMemoryType, BOOL bShareBase, BOOL bRestore) {
    if (!sd) return false;
    DDAllocSurfacePart(sd);
    if (IsDirect3D())
        return CreateSurfaceD3D(sd, width, height, bColorKey, bSystemMemory, nMemoryType, bShareBase,
                                bRestore);
    if (lpDDCon) return CreateSurfaceDD(sd, width, height, bColorKey, bSystemMemory);
    return false;
}

// The file counterpart of DDCreateSurface, with the opposite sense of result: 0 means success
// here, while the other returns true. DirectDraw again ignores the memory type, sharing and
// restore arguments.
int DDCreateSurfaceFromFile(DDSURFACEDATA* sd, const char* file, BOOL bColorKey, int bpp, BOOL bSystemMemory,
                            int nMemoryType, BOOL bShareBase, const char* lpPalName, int nMirrorWidth,
                            int nMirrorHeight, BOOL bRestore) {
    if (!sd) return CREATESURFACE_ERR;
    DDAllocSurfacePart(sd);
    if (IsDirect3D())
        return CreateSurfaceFromFileD3D(sd, file, bColorKey, bpp, bSystemMemory, nMemoryType, bShareBase,
                                        lpPalName, nMirrorWidth, nMirrorHeight, bRestore);
    if (lpDDCon)
        return CreateSurfaceFromFileDD(sd, file, bColorKey, bpp, bSystemMemory, lpPalName, nMirrorWidth,
                                       nMirrorHeight);
    return CREATESURFACE_ERR;
}

// Only a horizontal flip under Direct3D draws anything; other combinations report success and
// leave dst as it is.
bool CreateMirror(DDSURFACEDATA* dst, DDSURFACEDATA* src, int nMirrorWidth, int nMirrorHeight) {
    if (!IsDirect3D() || nMirrorWidth == 0 || nMirrorHeight != 0) return true;
    if (!DDSurfaceUsable(dst) || !DDSurfaceUsable(src) || nMirrorWidth < 0) return false;
    if (dst->lpDT->bRenderTarget) ClearRenderTarget(dst->lpDT, lpDTCon->dwTransmit_32);
    const int w = nMirrorWidth;
    // With a 64-wide source and w = 32, tile 0 goes to x = 0 and is read from x = 32 with width
    // -32, and tile 1 goes to 32 and is read from 64. Starting at the right edge with a negative
    // width flips each tile. Columns beyond the last full tile are not drawn.
    for (int i = 0; i < src->nWidth / w; ++i)
        DDBlt(dst, i * w, 0, w, src->nHeight, src, (i + 1) * w, 0, -w, src->nHeight, 0);
    return true;
}

// Changes the sizes in place to suit the device and does nothing under DirectDraw or with a null
// pointer.
void DDAdjustTextureSize(int* w, int* h) {
    if (!IsDirect3D() || !w || !h) return;
    if (lpDTCon->bPow2) {
        for (int* v : {w, h}) {
            // Zero and negative sizes become 2. Exact powers of two fail both tests and stay as
            // they are.
            if (*v <= 0) {
                *v = 2;
            } else if (*v & (*v - 1)) {
                // top stops at the largest power of two not above the value, and its double is the
                // result: for 100, top reaches 64 and the size becomes 128.
                int top = 1;
                while (top <= *v / 2) top <<= 1;
                *v = top * 2;
            }
        }
    }
    // Squaring comes after the rounding, so both rules hold together: 128 x 32 becomes 128 x 128.
    if (lpDTCon->bSquareOnly) *w = *h = std::max(*w, *h);
}

bool DDCheckTextureSize(unsigned w, unsigned h) {
    if (!IsDirect3D()) return true;
    // Both sides are checked before returning, so a picture too wide and too high logs both
    // messages.
    bool ok = true;
    if (w > lpDTCon->caps.MaxTextureWidth) {
        ReportLogEc(
            "\x82\xB1\x82\xCC\x83r\x83"
            "f\x83I\x83J\x81[\x83h\x82\xC5\x82\xCD\x89\xA1\x95\x9D%"
            "d\x82\xF0\x92\xB4\x82\xA6\x82\xE9\x89\xE6\x91\x9C\x82"
            "\xCD\x83T\x83|\x81[\x83g\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81I",  // このビデオカードでは横幅%dを超える画像はサポートされていません！
            static_cast<int>(lpDTCon->caps.MaxTextureWidth));
        ok = false;
    }
    if (h > lpDTCon->caps.MaxTextureHeight) {
        ReportLogEc(
            "\x82\xB1\x82\xCC\x83r\x83"
            "f\x83I\x83J\x81[\x83h\x82\xC5\x82\xCD\x8F"
            "c\x95\x9D%d\x82\xF0\x92\xB4\x82\xA6\x82\xE9\x89\xE6\x91\x9C\x82\xCD\x83T\x83|\x81["
            "\x83g\x82\xB3\x82\xEA\x82"
            "\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81I",  // このビデオカードでは縦幅%dを超える画像はサポートされていません！
            static_cast<int>(lpDTCon->caps.MaxTextureHeight));
        ok = false;
    }
    return ok;
}

// Turns a result of DDCreateSurfaceFromFile into a yes or no and logs each failure.
bool DDCheckSurfaceError(int code) {
    switch (code) {
        case 0:
            return true;
        case CREATESURFACE_ERR:
            EcLogPuts("CREATESURFACE_ERR");
            return false;
        case LOADIMAGE_ERR:
            EcLogPuts("LOADIMAGE_ERR");
            return false;
        case SETCOLORKEY_ERR:
            EcLogPuts("SETCOLORKEY_ERR");
            return false;
        // Every other non-zero code (a texture call's result, a failed mirror) is a
        // failure too: the surface is not usable.
        default:
            EcLog("SURFACE_ERR %d", code);
            return false;
    }
}

// Fills the table entries named by indices from the load records at the same positions. It stops
// at the first bad index or required picture that fails; entries loaded before that stay loaded.
bool DDLoadSurface(DDSURFACEDATA* table, const int* indices, int count) {
    if (!table || !indices || !g_lpBitmapLoadTable) return false;
    for (int i = 0; i < count; ++i) {
        const int n = indices[i];
        if (n < 0 || n >= g_nSurfaceTableCount) {
            ReportLogEc("DDLoadSurface Err index %d / %d", n, g_nSurfaceTableCount);
            return false;
        }
        DDSURFACEDATA* sd = &table[n];
        const DDLOADDATA& load = g_lpBitmapLoadTable[n];
        // The old picture goes before the new one is tried, so an entry whose load fails does not
        // keep its former picture.
        DDReleaseSurface(sd);
        if (std::strcmp(load.szFileName, "E") != 0) {
            int r = DDCreateSurfaceFromFile(sd, load.szFileName, load.bColorKey, g_nBpp, load.bSystemMemory,
                                            load.nMemoryType, load.bShareBase, load.lpPalName,
                                            load.nMirrorWidth, load.nMirrorHeight, FALSE);
            // The check runs before bOptional is looked at, so a missing optional picture is still
            // logged but does not stop the loop.
            if (!DDCheckSurfaceError(r) && !load.bOptional) {
                ErrorBoxF(
                    "%s \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x81I",  // %s
                                                                                              // の読み込みに失敗！
                    load.szFileName);
                return false;
            }
        } else if (!DDCreateSurface(sd, load.nWidth, load.nHeight, load.bColorKey, load.bSystemMemory,
                                    load.nMemoryType, load.bShareBase, FALSE) &&
                   !load.bOptional) {
            OutOfMemoryBox();
            return false;
        }
    }
    return true;
}

// Frees the parts but not the record itself, which belongs to the caller. The part pointers become
// null, so releasing twice does nothing the second time.
void DDReleaseSurfaceData(DDSURFACEDATA* sd) {
    if (!sd) return;
    if (DTDATA* dt = sd->lpDT) {
        // A variant drawing through a base gives up only its own DTDATA; the interfaces and the
        // surface list are not touched for it.
        if (!sd->lpBaseSD) {
            ReleaseDeviceObjects(dt);
            // Entries with the same identifier go too, not just this record's address. The walk
            // has to come before dt is deleted, because the test reads dt->nID.
            g_SurfaceList.remove_if([&](DDSURFACEDATA* entry) {
                return entry == sd || (entry->lpDT && entry->lpDT->nID == dt->nID);
            });
            delete[] dt->lpPalIndex;
        }
        delete dt;
        sd->lpDT = nullptr;
    }
    if (DDSDATA* dds = sd->lpDDS) {
        ReleaseInterface(dds->lpDDSurface);
        delete[] dds->lpPalIndex;
        delete dds;
        sd->lpDDS = nullptr;
    }
}

void DDReleaseSurface(DDSURFACEDATA* sd) {
    DDReleaseSurfaceData(sd);
}

// The records stay in the vector as empty surfaces, so its size and the indices into it do not
// change.
void DDReleaseSurfaceVector(std::vector<DDSURFACEDATA>& v) {
    for (auto& sd : v) DDReleaseSurfaceData(&sd);
}

void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& l) {
    for (auto& sd : l) DDReleaseSurfaceData(&sd);
}

namespace {

// A vector that grows moves its records: the surface list must follow them.
void FollowMovedRecords(const DDSURFACEDATA* oldData, size_t count, std::vector<DDSURFACEDATA>& v) {
    // Nothing needs following when the vector had no storage before or grew within its capacity.
    if (!oldData || oldData == v.data()) return;
    for (auto& entry : g_SurfaceList) {
        // The offset within the old block is carried over: an entry that pointed at record 3
        // points at record 3 of the new storage.
        if (entry >= oldData && entry < oldData + count) entry = v.data() + (entry - oldData);
    }
}

// Fields not set here stay zero or null through the value initialisation.
DDLOADDATA EmptyLoad(BOOL bColorKey, BOOL bSystemMemory, int nMemoryType, BOOL bShareBase) {
    DDLOADDATA load{};
    load.bColorKey = bColorKey;
    load.bSystemMemory = bSystemMemory;
    load.nMemoryType = nMemoryType;
    load.bShareBase = bShareBase;
    return load;
}

}  // namespace

bool DDAddSurface(std::vector<DDSURFACEDATA>& v, std::vector<DDLOADDATA>& loads, int width, int height,
                  BOOL bColorKey, BOOL bSystemMemory, int nMemoryType, BOOL bShareBase) {
    // Address and count are taken before push_back, as the growth may replace the storage.
    const DDSURFACEDATA* oldData = v.data();
    const size_t oldCount = v.size();
    v.push_back(DDSURFACEDATA{});
    FollowMovedRecords(oldData, oldCount, v);
    // The load record is added before the creation is tried and stays if it fails, so each call
    // adds one entry to both containers.
    loads.push_back(EmptyLoad(bColorKey, bSystemMemory, nMemoryType, bShareBase));
    // Creation waits until the record is in its final place, because the address passed here is
    // the one put on g_SurfaceList.
    return DDCreateSurface(&v.back(), width, height, bColorKey, bSystemMemory, nMemoryType, bShareBase,
                           FALSE);
}

bool DDAddSurfaceToList(std::list<DDSURFACEDATA>& l, std::list<DDLOADDATA>& loads, int width, int height,
                        BOOL bColorKey, BOOL bSystemMemory, int nMemoryType, BOOL bShareBase) {
    // List nodes do not move when the list grows, so the surface list needs no correction here.
    l.push_back(DDSURFACEDATA{});
    loads.push_back(EmptyLoad(bColorKey, bSystemMemory, nMemoryType, bShareBase));
    return DDCreateSurface(&l.back(), width, height, bColorKey, bSystemMemory, nMemoryType, bShareBase,
                           FALSE);
}

// Finds the record by its address and removes the load record at the same position. Returns 1 when
// found and 0 otherwise; sd is dangling after a 1.
int DDRemoveSurface(std::list<DDSURFACEDATA>& l, std::list<DDLOADDATA>& loads, DDSURFACEDATA* sd) {
    size_t position = 0;
    for (auto it = l.begin(); it != l.end(); ++it, ++position) {
        if (&*it != sd) continue;
        // Release has to come before erase, which destroys the record without freeing its parts or
        // clearing its list entry.
        DDReleaseSurface(sd);
        l.erase(it);
        if (position < loads.size())
            loads.erase(std::next(loads.begin(), static_cast<std::ptrdiff_t>(position)));
        return 1;
    }
    return 0;
}

// The return value tells whether the size could be read, and pbTooBig whether it exceeds a limit;
// a size equal to the limit is accepted. Under Direct3D it returns true without opening the file
// or writing pbTooBig.
bool DDCheckBitmapSize(BOOL* pbTooBig, const char* file, int maxWidth, int maxHeight) {
    if (IsDirect3D()) return true;
    int width = 0, height = 0;
    if (!ReadBitmapSize(file, &width, &height)) {
        if (pbTooBig) *pbTooBig = FALSE;
        return false;
    }
    if (pbTooBig) *pbTooBig = width > maxWidth || height > maxHeight;
    return true;
}

void DDLOADDATA::Set(const char* name, int bColorKey_, int bSystemMemory_, int nMemoryType_, int bShareBase_,
                     const char* lpPalName_, int bOptional_, int nMirrorWidth_, int nMirrorHeight_,
                     int nWidth_, int nHeight_) {
    // A null name becomes an empty one, and a long one is cut to 259 bytes plus the terminator.
    std::snprintf(szFileName, sizeof szFileName, "%s", name ? name : "");
    bColorKey = bColorKey_;
    bSystemMemory = bSystemMemory_;
    nMemoryType = nMemoryType_;
    bShareBase = bShareBase_;
    // Only the pointer is stored, so the text has to outlive the record.
    lpPalName = lpPalName_;
    bOptional = bOptional_;
    nMirrorWidth = nMirrorWidth_;
    nMirrorHeight = nMirrorHeight_;
    nWidth = nWidth_;
    nHeight = nHeight_;
}
