// play/play_hud.cpp
// The status line of the play scene (scores, the hero's HP and SP gauges, lives),
// the remaining time with its warning sound, and the caption of a directly played
// file or a test play.
#include <cstdint>

#include "content/stage_data.h"
#include "graphics/blit.h"
#include "graphics/strip_effects.h"
#include "objects/graphic_ref.h"
#include "play/play_scene.h"
#include "records/game_fonts.h"
#include "records/progress_state.h"
#include "records/system_data.h"
#include "shell/checked_access.h"
#include "shell/frame_timing.h"
#include "shell/text_util.h"
#include "shell/win_main.h"

namespace {

// Paints the status items, the clock and the caption onto the surface each method is given, from
// values kept by the scene, the progress record and the system data. DrawHud works in two passes,
// measuring the shown items first because the even gap between them depends on their total width.
// DrawTime and DrawCaption stand alone, and DrawTime also requests the warning sound.
constexpr int kStatusStrip = 46;  // 640 x 20
constexpr int kStatusSheet = 49;  // icons and gauges
constexpr int kDigitStrip = 51;
constexpr int kStatusItems = 5;  // total score, stage score, HP, SP, lives
constexpr int kGaugeWidth = 50;
constexpr int kWarningSound = 13;

bool IsGauge(int i) {
    return i == 2 || i == 3;
}

// The label's width: one icon column, or 16 dots a character.
int LabelWidth(const cStatusItem& item) {
    return item.m_bIcon ? 16 : 16 * MbsCharCount(item.m_strLabel.c_str());
}

}  // namespace

void cPlayScene::DrawHud(DDSURFACEDATA* lpDst) {
    if (!m_bShowHud) return;
    const std::vector<cStatusItem>& items = g_SystemData.m_vecStatusItem;
    // An item's index fixes its meaning, so a list longer than five is cut and a shorter one
    // leaves out the last kinds.
    const int nItems =
        static_cast<int>(items.size()) < kStatusItems ? static_cast<int>(items.size()) : kStatusItems;
    int nShown = 0, nWidths = 0;
    int widths[kStatusItems] = {};
    for (int i = 0; i < nItems; ++i) {
        if (!items[i].m_bShow) continue;
        // The digit count only reserves room: the value is later printed unpadded and uncut, so a
        // longer number runs on into the gap.
        widths[i] = LabelWidth(items[i]) + (IsGauge(i) ? kGaugeWidth : 16 * items[i].m_nDigits);
        nWidths += widths[i];
        ++nShown;
    }
    if (nShown == 0) return;
    // The spare width is split into one gap before each item and one after the last. With an icon
    // HP gauge (66) and icon lives of two digits (48), the gap is (638 - 114) / 3 = 174, so the
    // items start at 174 and 414.
    const int gap = (638 - nWidths) / (nShown + 1);
    DDSURFACEDATA* lpSheet = SystemSurface(kStatusSheet);
    DDBltFast(lpDst, 0, 0, 640, 20, SystemSurface(kStatusStrip), 0, 0, 1);

    const cChara* lpHero = Hero();
    Font& text = g_Font[1];
    int x = gap;
    const int y = 3;
    for (int i = 0; i < nItems; ++i) {
        const cStatusItem& item = items[i];
        if (!item.m_bShow) continue;
        const char* lpLabel = item.m_strLabel.c_str();
        if (i == 0 || i == 1) {
            const int32_t nValue = i == 0 ? g_Progress.m_nTotalScore : g_Progress.m_nScore;
            if (item.m_bIcon) {
                DDBltFast(lpDst, x, y, 16, 16, lpSheet, 16 * i, 32, 1);
                text.DrawTextF(lpDst, x + 16, y, "%d", nValue);
            } else {
                text.DrawTextF(lpDst, x, y, "%s%d", lpLabel, nValue);
            }
        } else if (IsGauge(i)) {
            const bool bSp = i == 3;
            if (item.m_bIcon)
                DDBltFast(lpDst, x, y, 16, 16, lpSheet, bSp ? 48 : 32, 32, 1);
            else
                text.DrawTextF(lpDst, x, y, "%s", lpLabel);
            const int gx = x + LabelWidth(item);
            const int sx = bSp ? 64 : 0;
            DDBltFast(lpDst, gx, y, kGaugeWidth, 16, lpSheet, sx, 128, 1);
            // Without a hero both value and maximum are 0, which draws an empty gauge.
            const int32_t nValue = lpHero ? (bSp ? lpHero->m_nSp : lpHero->m_nHp) : 0;
            const int32_t nMax = lpHero ? (bSp ? lpHero->m_Def.m_nMaxSp : lpHero->m_Def.m_nMaxHp) : 0;
            // The 64-bit product keeps a large value from overflowing, and a maximum of 0 never
            // reaches the division. The result is cut to whole dots: 30 of 80 gives 1500 / 80 =
            // 18.
            const int nFill =
                nMax == 0 ? 0 : static_cast<int>(static_cast<int64_t>(nValue) * kGaugeWidth / nMax);
            const int row = g_SystemData.IsAtOrBelowThreshold(i, nValue, nMax) ? 160 : 144;
            if (nFill > 0) DDBltFast(lpDst, gx, y, nFill, 16, lpSheet, sx, row, 1);
            if (item.m_bShowValue) g_Font[0].DrawTextF(lpDst, gx, 6, "%d", nValue);
        } else {
            const int32_t nLives = g_Progress.m_nLives;
            if (item.m_bIcon) {
                DDBltFast(lpDst, x, y, 16, 16, lpSheet, 64, 32, 1);
                if (nLives == kUnlimitedLives)
                    text.DrawText(lpDst, x + 16, y, "-");
                else
                    text.DrawTextF(lpDst, x + 16, y, "%d", nLives);
            } else if (nLives == kUnlimitedLives) {
                text.DrawTextF(lpDst, x, y, "%s-", lpLabel);
            } else {
                text.DrawTextF(lpDst, x, y, "%s%d", lpLabel, nLives);
            }
        }
        x += widths[i] + gap;
    }
}

void cPlayScene::DrawTime(DDSURFACEDATA* lpDst, int bAdvance) {
    if (m_bNoTimeLimit) return;
    DDDrawNumber(lpDst, 272, 24, 32, 32, SystemSurface(kDigitStrip), 0, 160, 1, m_nTime, 3, FALSE, 0);
    // FrameSkipCount stands last so that it is called only while the time is in the warning range
    // and the frame advances; time 0 is silent.
    if (m_nTime >= 1 && m_nTime <= g_Stage.m_nTimeWarning && bAdvance &&
        FrameSkipCount(2, static_cast<unsigned>(g_nPlayFrameRate)))
        RequestSound(kWarningSound);
}

void cPlayScene::DrawCaption(DDSURFACEDATA* lpDst) {
    int nText = 0;
    // Direct play is tested first, so its text wins when both flags are set.
    if (g_bDirectPlay)
        nText = 26;
    else if (g_bFromEditor)
        nText = 25;
    else
        return;
    const std::string& caption = CheckedAt(g_SystemData.m_vecText, nText);
    // Centres the text on column 320 at 16 dots a character: 10 characters start at 320 - 80 =
    // 240.
    const int x = 320 - MbsCharCount(caption.c_str()) * 16 / 2;
    g_Font[1].DrawText(lpDst, x, 456, caption.c_str());
}
