// tests/graphics/device_restore_test.cpp
#include <gtest/gtest.h>

#include <set>

#include "graphics/blit.h"
#include "graphics/device_restore.h"
#include "graphics/font.h"
#include "tests/graphics/drawing_session.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace device_restore_test {

namespace {

const char* const kGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック

// Every pixel of a surface, raw.
std::vector<uint32_t> Snapshot(DDSURFACEDATA* sd) {
    std::vector<uint32_t> out;
    int pitch = 0;
    cSurfaceLock lock(sd, &pitch);
    if (!lock.m_lpBits) return out;
    for (int y = 0; y < sd->nHeight; ++y) {
        const BYTE* row = lock.m_lpBits + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < sd->nWidth; ++x) {
            uint32_t v = 0;
            std::memcpy(&v, row + x * lock.m_nBytePerPixel, lock.m_nBytePerPixel);
            out.push_back(v);
        }
    }
    return out;
}

// A session with a surface table of a picture in video memory, an empty surface drawn
// by the program and a picture in system memory, and a font with glyph sheets.
class cRestoreScene {
public:
    enum { kPicture, kEmpty, kSystem, kCount };
    explicit cRestoreScene(const cGraphicsMode& mode) : m_Session(mode, 64, 48) {
        if (!m_Session.Started()) return;
        g_lpSurfaceTable = m_Table;
        g_nSurfaceTableCount = kCount;
        const std::vector<uint32_t> picture = {kRed, kGreen, kKey, kBlue, kWhite, kBlack, kRed, kKey};
        bOk = m_Session.LoadSheet(&m_Table[kPicture], 4, 2, picture) &&
              DDCreateSurface(&m_Table[kEmpty], 4, 2, TRUE) &&
              m_Session.LoadSheet(&m_Table[kSystem], 4, 2, picture, TRUE, DTMEMORYTYPE_SYSTEM) &&
              m_Font.Create(kGothic, 0, 12, 8, 14, kWhite, nullptr, 0, 0, nullptr, 1) == 1;
        if (bOk) DDFillRect(&m_Table[kEmpty], 0, 0, 4, 2, kRed);
    }
    ~cRestoreScene() {
        m_Font.Release();
        for (auto& sd : m_Table) DDReleaseSurface(&sd);
        g_lpSurfaceTable = nullptr;
        g_nSurfaceTableCount = 0;
    }
    DDSURFACEDATA* Surface(int i) { return &m_Table[i]; }
    DDSURFACEDATA* HalfSheet() { return &m_Font.m_lpFastFont_Half->m_SheetSD; }
    DDSURFACEDATA* FullSheet() { return &m_Font.m_lpFastFont_FullAdd->m_SheetSD; }
    const cGraphicsMode& Mode() const { return m_Session.Mode(); }

    bool bOk = false;

private:
    cDrawingSession m_Session;
    DDSURFACEDATA m_Table[kCount]{};
    Font m_Font;
};

struct cPictures {
    std::vector<uint32_t> Picture, System, Half, Full;
    explicit cPictures(cRestoreScene& s)
        : Picture(Snapshot(s.Surface(cRestoreScene::kPicture))),
          System(Snapshot(s.Surface(cRestoreScene::kSystem))),
          Half(Snapshot(s.HalfSheet())),
          Full(Snapshot(s.FullSheet())) {}
};

// The pictures, sheets and flags after the restore, against those before the loss.
void ExpectRestored(cRestoreScene& scene, const cPictures& before) {
    const cPictures after(scene);
    EXPECT_EQ(after.Picture, before.Picture);
    EXPECT_EQ(after.System, before.System);
    EXPECT_EQ(after.Half, before.Half);
    EXPECT_EQ(after.Full, before.Full);
    EXPECT_EQ(scene.Surface(cRestoreScene::kPicture)->bLost, 0);
    EXPECT_EQ(scene.Surface(cRestoreScene::kSystem)->bLost, 0);
    EXPECT_EQ(scene.Surface(cRestoreScene::kEmpty)->bLost, 1);
    // The restored picture draws again.
    DDBltFast(&BackBuffer, 0, 0, 4, 2, scene.Surface(cRestoreScene::kPicture), 0, 0, 1);
    EXPECT_EQ(cDrawingSession::Row(0, 0, 4), cDrawingSession::Colours({kRed, kGreen, kWhite, kBlue}));
}

}  // namespace

TEST(DeviceRestore, DirectDrawSurfacesComeBackWithTheirPictures) {
    for (const auto& mode : kAllModes) {
        if (mode.bD3D) continue;
        SCOPED_TRACE(mode.pszName);
        cRestoreScene scene(mode);
        ASSERT_TRUE(scene.bOk);
        const cPictures before(scene);
        // A fade was running: the screen palette differs from the project's.
        for (auto& e : g_ScreenPalette)
            e = PALETTEENTRY{BYTE(e.peRed / 2), BYTE(e.peGreen / 2), BYTE(e.peBlue / 2), 0};

        g_lpDD->LoseSurfacesForTests();
        EXPECT_NE(Snapshot(scene.Surface(cRestoreScene::kPicture)), before.Picture);
        ASSERT_TRUE(DDRestore());
        EXPECT_EQ(PrimarySD.lpDDS->lpDDSurface->IsLost(), DD_OK);
        EXPECT_EQ(BackBuffer.lpDDS->lpDDSurface->IsLost(), DD_OK);
        if (mode.nBpp == 8) {
            PALETTEENTRY entries[256];
            g_lpDDPalette->GetEntries(0, 0, 256, entries);
            EXPECT_EQ(std::memcmp(entries, g_ScreenPalette, sizeof entries), 0);
            g_lpDDPalette->SetEntries(0, 0, 256, g_Palette);  // the fade ends
        }
        DDFillRect(&BackBuffer, 0, 0, 64, 48, kWhite);
        ExpectRestored(scene, before);
        EXPECT_EQ(DDRestoreSurface(), 1);  // the other back end's restore does nothing
    }
}

TEST(DeviceRestore, NothingLostMeansNothingReloaded) {
    cRestoreScene scene({0, 16, 1, "DD16-window"});
    ASSERT_TRUE(scene.bOk);
    DDFillRect(scene.Surface(cRestoreScene::kPicture), 0, 0, 4, 2, kBlack);
    ASSERT_TRUE(DDRestore());
    EXPECT_EQ(Snapshot(scene.Surface(cRestoreScene::kPicture)), std::vector<uint32_t>(8, 0));
    EXPECT_EQ(scene.Surface(cRestoreScene::kEmpty)->bLost, 0);
}

TEST(DeviceRestore, Direct3DTexturesComeBackAfterTheReset) {
    for (const auto& mode : kAllModes) {
        if (!mode.bD3D) continue;
        SCOPED_TRACE(mode.pszName);
        cRestoreScene scene(mode);
        ASSERT_TRUE(scene.bOk);
        const cPictures before(scene);
        DDSURFACEDATA* picture = scene.Surface(cRestoreScene::kPicture);
        DDSURFACEDATA* system = scene.Surface(cRestoreScene::kSystem);
        IDirect3DTexture9* const systemTexture = system->lpDT->lpTexture;
        const size_t listed = g_SurfaceList.size();

        // Not lost: nothing is touched.
        IDirect3DTexture9* const texture = picture->lpDT->lpTexture;
        EXPECT_EQ(DDRestoreSurface(), 1);
        EXPECT_EQ(picture->lpDT->lpTexture, texture);

        lpDevice->LoseForTests();
        EXPECT_EQ(DDRestoreSurface(), 0);
        EXPECT_EQ(picture->lpDT->lpTexture, nullptr);
        EXPECT_EQ(picture->lpDT->lpSurface, nullptr);
        EXPECT_EQ(system->lpDT->lpTexture, systemTexture);
        EXPECT_EQ(DDRestoreSurface(), 0);  // released once only
        lpDevice->AllowResetForTests();
        ASSERT_EQ(DDRestoreSurface(), 1);
        EXPECT_EQ(lpDevice->TestCooperativeLevel(), D3D_OK);
        EXPECT_EQ(system->lpDT->lpTexture, systemTexture);
        EXPECT_EQ(g_SurfaceList.size(), listed);
        EXPECT_EQ(std::set<DDSURFACEDATA*>(g_SurfaceList.begin(), g_SurfaceList.end()).size(), listed);
        // The empty render target is back, cleared to the transparent colour.
        cTestSurface fresh;
        ASSERT_TRUE(DDCreateSurface(&fresh, 4, 2, TRUE));
        EXPECT_EQ(Snapshot(scene.Surface(cRestoreScene::kEmpty)), Snapshot(&fresh));
        EXPECT_TRUE(DDRestore());
        EXPECT_TRUE(DDReloadSurface(picture, g_nBpp));
        DDFillRect(&BackBuffer, 0, 0, 64, 48, kWhite);
        ExpectRestored(scene, before);
    }
}

namespace {

// The surfaces a caller holds beside the table, which the frame step's restore hands
// back to it after the library's own.
cRestoreScene* s_lpOwner = nullptr;
int s_nOwnerCalls = 0;
bool RestoreOwnedSurfaces() {
    ++s_nOwnerCalls;
    bool bOk = true;
    for (int i : {cRestoreScene::kPicture, cRestoreScene::kEmpty, cRestoreScene::kSystem})
        bOk = DDRestoreLostSurface(s_lpOwner->Surface(i)) && bOk;
    return bOk;
}

bool Lost(DDSURFACEDATA* sd) {
    return sd->lpDDS->lpDDSurface->IsLost() == DDERR_SURFACELOST;
}

}  // namespace

TEST(DeviceRestore, SceneSurfacesAndNumberStripsComeBack) {
    cRestoreScene scene({0, 32, 0, "DD32-full"});
    ASSERT_TRUE(scene.bOk);
    const cPictures before(scene);
    FONTDATA entry{};
    std::strcpy(entry.szFace, kGothic);
    entry.nCharHeight = 12;
    entry.nPitch = 8;
    entry.nLineHeight = 14;
    entry.nColorIndex = kWhite;
    DDLOADDATA load{};
    Font fonts[1];
    DDSURFACEDATA sheets[1]{};
    ASSERT_EQ(fonts[0].Create(kGothic, 0, 12, 8, 14, kWhite, nullptr, 0, 0, nullptr, 0), 1);
    ASSERT_EQ(CreateNumberFonts(sheets, &load, 1, fonts, &entry), 1);
    const auto digits = Snapshot(&sheets[0]);
    s_lpOwner = &scene;
    s_nOwnerCalls = 0;

    // Nothing lost: the owner is not asked.
    EXPECT_EQ(DDRestoreAfterLoss(RestoreOwnedSurfaces, sheets, fonts, 1), 1);
    EXPECT_EQ(s_nOwnerCalls, 0);

    g_lpDD->LoseSurfacesForTests();
    g_lpSurfaceTable = nullptr;  // the scene's surfaces stand for a caller's own
    ASSERT_EQ(DDRestoreAfterLoss(RestoreOwnedSurfaces, sheets, fonts, 1), 1);
    EXPECT_EQ(s_nOwnerCalls, 1);
    EXPECT_EQ(Snapshot(scene.Surface(cRestoreScene::kPicture)), before.Picture);
    EXPECT_EQ(Snapshot(scene.Surface(cRestoreScene::kSystem)), before.System);
    EXPECT_EQ(scene.Surface(cRestoreScene::kPicture)->bLost, 1);
    EXPECT_EQ(scene.Surface(cRestoreScene::kEmpty)->bLost, 1);
    EXPECT_EQ(scene.Surface(cRestoreScene::kSystem)->bLost, 0);
    EXPECT_FALSE(Lost(&sheets[0]));
    EXPECT_EQ(Snapshot(&sheets[0]), digits);

    // A picture whose file went away cannot come back: the frame step fails before the
    // number strips.
    std::remove(scene.Surface(cRestoreScene::kPicture)->szFileName);
    g_lpDD->LoseSurfacesForTests();
    EXPECT_EQ(DDRestoreAfterLoss(RestoreOwnedSurfaces, sheets, fonts, 1), 0);
    EXPECT_TRUE(Lost(&sheets[0]));
    s_lpOwner = nullptr;
    DDReleaseSurface(&sheets[0]);
    fonts[0].Release();
}

}  // namespace device_restore_test
