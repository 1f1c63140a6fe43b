// objects/sword.cpp
// One logic step of a sword: it stays beside its owner at the anchor of its current
// sword frame, faces with it, and moves on to the next frame when the frame's time is
// up. It ends after its last frame or as soon as its owner is gone.
#include "content/database.h"
#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/play_services.h"
#include "objects/shot.h"
#include "shell/checked_access.h"

namespace {

// Front and back depend on the owner's facing, above and below do not. The values are compared
// with the anchor number stored in each sword frame.
enum eSwordAnchor : int32_t { ANCHOR_FRONT = 0, ANCHOR_BACK = 1, ANCHOR_ABOVE = 2, ANCHOR_BELOW = 3 };

}  // namespace

// Returns 1 when the sword has ended and 0 while it goes on.
int cShot::UpdateSword() {
    // Looked up by id on each step, so an owner that is gone is noticed here before anything of it
    // is read.
    cChara* lpOwner = FindCharaById(m_nOwnerId);
    if (!lpOwner) return 1;
    const cSwordTypeRecord& type = CheckedAt(g_Database.m_vSwordType, m_Shot.m_byTrajectory);
    if (type.m_vFrame.empty()) return 1;

    // Must come before the reads of m_rcScreen below, which place the sword.
    lpOwner->UpdateScreenRect();
    m_nDir = lpOwner->m_nDir;
    const cSwordFrame& f = CheckedAt(type.m_vFrame, m_nSwordFrame);
    const int32_t c = m_Shot.m_bySize;
    // Sizes are set only on a frame's first step; resetting the timer at the end of a frame is
    // what makes the next one load its own.
    if (m_nTrajTimer == 0) {
        m_nBaseWidth = m_nBaseHitWidth = m_HitBox.nBaseWidth = f.m_nWidth;
        m_nBaseHeight = m_nBaseHitHeight = m_HitBox.nBaseHeight = f.m_nHeight;
        m_nWidth = m_nHitWidth = m_HitBox.nWidth = f.m_nWidth * c;
        m_nHeight = m_nHitHeight = m_HitBox.nHeight = f.m_nHeight * c;
    }

    const bool bRight = lpOwner->m_nDir != 0;
    const int32_t Lo = lpOwner->m_rcScreen[0], To = lpOwner->m_rcScreen[1];
    const int32_t Ro = lpOwner->m_rcScreen[2], Bo = lpOwner->m_rcScreen[3];
    const int32_t Wo = lpOwner->m_nWidth, Ho = lpOwner->m_nHeight;
    const int32_t w = m_nWidth, h = m_nHeight;
    // The owner's rectangle is in screen coordinates; adding the scroll position gives stage
    // coordinates.
    const double cx = g_lpPlayScene->m_ScrollX.m_dPos, cy = g_lpPlayScene->m_ScrollY.m_dPos;
    double x = m_dX, y = m_dY;
    switch (f.m_nAnchor) {
        case ANCHOR_FRONT:
            // The + 1 puts the sword just past the owner's last pixel. With scroll 500, Lo 100, Ro
            // 131 and w 48, x is 632 facing right and 552 facing left.
            x = bRight ? cx + Ro + 1 : cx + Lo - w;
            y = To + (Ho >> 1) + cy - (h >> 1);
            break;
        case ANCHOR_BACK:
            // A sword behind the owner faces away from it, overriding the direction copied above.
            m_nDir = bRight ? 0 : 1;
            x = bRight ? Lo + cx - w : cx + Ro + 1;
            y = To + (Ho >> 1) + cy - (h >> 1);
            break;
        case ANCHOR_ABOVE:
            x = Lo + (Wo >> 1) + cx - (w >> 1);
            y = To + cy - h;
            break;
        case ANCHOR_BELOW:
            x = Lo + (Wo >> 1) + cx - (w >> 1);
            y = cy + Bo + 1;
            break;
        default:
            break;
    }
    // The mirror flags count only when the owner faces right. Offset -10 at size 2 moves x by -20,
    // or by +20 when mirrored.
    if (bRight) {
        x = f.m_bMirrorX ? x - c * f.m_nOffsetX : x + c * f.m_nOffsetX;
        y = f.m_bMirrorY ? y - c * f.m_nOffsetY : y + c * f.m_nOffsetY;
    } else {
        x += c * f.m_nOffsetX;
        y += c * f.m_nOffsetY;
    }
    m_dX = x;
    ClampXToStage();
    m_dY = y;
    ClampY(2);

    // The timer is raised before the test, so duration 2 at 2 steps per frame (limit 24) moves on
    // at the 25th step.
    if (++m_nTrajTimer <= f.m_nDuration * g_Stage.m_nStepsPerFrame * 6) return 0;
    m_nTrajTimer = 0;
    ++m_nSwordFrame;
    return m_nSwordFrame >= static_cast<int32_t>(type.m_vFrame.size()) ? 1 : 0;
}
