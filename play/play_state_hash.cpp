// play/play_state_hash.cpp
// The logic state as text. Every list is written in its own order (the order the
// logic walks it), and every object by its id, never by its address.
#include "play/play_state_hash.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <list>
#include <vector>

#include "objects/flow.h"
#include "objects/hero.h"
#include "objects/item_object.h"
#include "objects/shot.h"
#include "objects/stage_chara.h"
#include "platform/random.h"
#include "play/block_map.h"
#include "play/play_scene.h"
#include "records/progress_state.h"

namespace {

// Turns a running stage into text, one line per record, and folds that text into a 64-bit number.
// PlayStateText creates one writer and hands it through the Put helpers, which append to the same
// string; PlayStateHash then hashes the bytes of the result. The helpers for objects and
// characters leave their line open, so the caller can add its own fields before ending it. Besides
// the scene passed in, the text draws on the global character, item, block and progress data and
// on the random generator.
class cStateWriter {
public:
    // Appends formatted text; lines end with Line().
    void Put(const char* lpFormat, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, lpFormat);
        // The measuring call uses up args, and a va_list can't be walked twice, so the copy is
        // taken beforehand for the writing call.
        va_list again;
        va_copy(again, args);
        const int n = std::vsnprintf(nullptr, 0, lpFormat, args);
        va_end(args);
        // A negative n is a formatting error and 0 an empty result; both leave the string as it
        // was.
        if (n > 0) {
            const size_t nOld = m_str.size();
            // vsnprintf also writes a terminating zero, so the string grows by n + 1 and is then
            // cut back by one. For " id 7" n is 5: room for 6 bytes, 5 of them kept.
            m_str.resize(nOld + static_cast<size_t>(n) + 1);
            std::vsnprintf(m_str.data() + nOld, static_cast<size_t>(n) + 1, lpFormat, again);
            m_str.resize(nOld + static_cast<size_t>(n));
        }
        va_end(again);
    }
    void Int(const char* lpName, int64_t n) { Put(" %s %" PRId64, lpName, n); }
    // 17 significant digits tell any two different finite doubles apart, so a difference in the
    // last bit shows: 0.1 is written as 0.10000000000000001.
    void Real(const char* lpName, double d) { Put(" %s %.17g", lpName, d); }
    // Elements are widened to 64 bits, so bytes and flags print as numbers and not as characters.
    // An empty list still writes its name and brackets.
    template <typename T>
    void Ints(const char* lpName, const T& values) {
        Put(" %s [", lpName);
        for (const auto& v : values) Put(" %" PRId64, static_cast<int64_t>(v));
        Put(" ]");
    }
    void Line() { m_str += '\n'; }
    std::string m_str;
};

// Writes a complete line, unlike PutObject and PutChara, which leave the line end to their caller.
void PutAxis(cStateWriter& w, const char* lpName, const cScrollAxis& a) {
    w.Put("axis %s", lpName);
    w.Real("pos", a.m_dPos);
    w.Int("clamped", a.m_bClamped);
    w.Int("min", a.m_nMin);
    w.Int("max", a.m_nMax);
    w.Real("speed", a.m_dSpeed);
    w.Int("auto", a.m_bAuto);
    w.Line();
}

// The caller writes the record's first word ("hero", "item" and so on) before this and its own
// fields after it.
void PutObject(cStateWriter& w, const cGameObject& o) {
    w.Int("id", o.m_nId);
    w.Int("life", o.m_nLife);
    w.Int("dir", o.m_nDir);
    w.Int("graphic", o.m_nGraphic);
    w.Int("seq", o.m_Anim.m_nSequence);
    w.Int("group", o.m_nPassValue);
    w.Real("x", o.m_dX);
    w.Real("y", o.m_dY);
    w.Real("r", o.m_dRight);
    w.Real("b", o.m_dBottom);
    w.Real("vx", o.m_dSpeedX);
    w.Real("vy", o.m_dSpeedY);
    w.Real("ax", o.m_dAccelX);
    w.Real("ay", o.m_dAccelY);
    w.Int("w", o.m_nWidth);
    w.Int("h", o.m_nHeight);
    w.Int("float", o.m_bFloat);
    w.Int("active", o.m_bActive);
    w.Int("onscreen", o.m_bOnScreen);
}

// A flow's planned animations, written only when it has some: a flow without keeps
// the text it had before they were written.
void PutTimedAnimations(cStateWriter& w, const std::vector<TIMEDANIM>& plan) {
    if (plan.empty()) return;
    // Follows the flow's own numbers without a space, as in 4:1:2:30:0{(start 10 anime 3 skip 0
    // length 20 hold 0:0)}.
    w.Put("{");
    for (const TIMEDANIM& a : plan)
        w.Put("(start %d anime %d skip %d length %d hold %d:%d)", a.nStart, a.nAnime, a.nSkip, a.nLength,
              a.nHold, a.bHold);
    w.Put("}");
}

// The effects a character carries, with their sequencers' steps and place, only when
// it carries some. The frame's drawing steps them, once a frame on every renderer.
void PutAttachedEffects(cStateWriter& w, const std::list<cAttachedEffect>& effects) {
    if (effects.empty()) return;
    w.Put(" effects [");
    for (const cAttachedEffect& e : effects) {
        // The parenthesis opened here closes after the sequences. The place is sequence:step:tick;
        // then each sequence starts with a bar and lists its steps as frame/duration/nointerrupt,
        // so an empty sequence still leaves its bar.
        w.Put(" (timed %d remain %d hold %d serial %d paused %d at %d:%d:%d", e.bTimedAnim, e.nRemain,
              e.nHold, e.nSerial, e.bPaused, e.seq.m_nSequence, e.seq.m_nStep, e.seq.m_nTick);
        for (const AnimSequence& sequence : e.seq.m_vSequence) {
            w.Put(" |");
            for (const ANIMSTEP& step : sequence)
                w.Put(" %d/%d/%d", step.nFrame, step.nDuration, step.bNoInterrupt);
        }
        w.Put(")");
    }
    w.Put(" ]");
}

void PutChara(cStateWriter& w, const cChara& c) {
    PutObject(w, c);
    w.Int("hp", c.m_nHp);
    w.Int("sp", c.m_nSp);
    w.Int("dying", c.m_bDying);
    w.Int("deathwait", c.m_nDeathWait);
    w.Ints("lrud", c.LRUD);
    w.Int("airborne", c.m_bAirborne);
    w.Int("jumping", c.m_bJumping);
    w.Int("riding", c.m_bRiding);
    w.Int("carrier", c.m_nCarrierId);
    w.Int("foot", c.m_nFootCell);
    w.Int("cooldown", c.m_nHitCooldown);
    w.Int("vanish", c.m_bVanish);
    w.Real("ix", c.m_dImpactX);
    w.Real("iy", c.m_dImpactY);
    w.Ints("var", c.m_vVar);
    // The id stands in for the pointer, and -1 for no target. The pointer is followed, so a target
    // must still exist when the text is made.
    w.Int("target", c.m_lpTarget ? c.m_lpTarget->m_nId : -1);
    w.Put(" flows [");
    for (const cFlow& f : c.m_vFlow) {
        w.Put(" %d:%d:%d:%d:%d", f.m_nSerial, f.m_bRunning, f.m_nCurrent, f.m_nFrame, f.m_bCondLatched);
        PutTimedAnimations(w, f.m_vTimedAnim);
    }
    w.Put(" ]");
    PutAttachedEffects(w, c.m_lstEffect);
}

}  // namespace

// The xor comes before the multiplication, and the product wraps modulo 2^64. With nBytes 0 the
// start value comes back unchanged. Passing an earlier result as nHash continues it: "a" and then
// "b" gives the same hash as "ab" in one call.
uint64_t HashBytes(const void* lpData, size_t nBytes, uint64_t nHash) {
    const auto* p = static_cast<const unsigned char*>(lpData);
    for (size_t i = 0; i < nBytes; ++i) {
        nHash ^= p[i];
        nHash *= 1099511628211ull;
    }
    return nHash;
}

// The order of the records, their labels and the number formats are all part of the hash. Changing
// one of them changes the result for the same play, so hashes stored earlier no longer match.
std::string PlayStateText(cPlayScene& s) {
    cStateWriter w;
    w.Put("scene");
    w.Int("state", s.m_nState);
    w.Int("sub", s.m_nSubState);
    w.Int("frame", s.m_nFrame);
    w.Int("playframes", s.m_nPlayFrames);
    w.Int("playtime", s.m_nPlayTime);
    w.Int("time", s.m_nTime);
    w.Int("notimelimit", s.m_bNoTimeLimit);
    w.Int("step", s.m_nStep);
    w.Int("end", s.m_nEndRequest);
    w.Int("checkstatus", s.m_bCheckStatus);
    w.Int("seed", s.m_nSeed);
    w.Int("banner", s.m_nBannerCount);
    w.Int("banner2", s.m_nBanner2Count);
    w.Int("swallow", s.m_bSwallowKey);
    w.Int("serials", s.m_nCharaSerial);
    w.Int("itemserial", s.m_nItemSerial);
    w.Int("shotserial", s.m_nShotSerial);
    w.Int("nextstage", s.m_nNextStageKind);
    w.Line();
    // The generator's present state, apart from the seed above: if one run draws one more random
    // number, the difference shows here even before it moves an object.
    w.Put("rand %" PRIu32, RandState());
    w.Line();
    w.Put("stagevars");
    w.Ints("", s.m_vStageVar);
    w.Line();
    w.Put("groupswitches");
    w.Ints("", s.m_vGroupSwitch);
    w.Line();
    PutAxis(w, "x", s.m_ScrollX);
    PutAxis(w, "y", s.m_ScrollY);
    for (const cHero& hero : s.m_vPlayer) {
        w.Put("hero");
        PutChara(w, hero);
        w.Int("prevfoot", hero.m_nPrevFootCell);
        w.Int("footkind", hero.m_nFootKind);
        w.Int("foottimer", hero.m_nFootTimer);
        w.Int("itemwait", hero.m_nItemWait);
        w.Int("jumphold", hero.m_nJumpHold);
        w.Line();
    }
    for (const cStageChara& c : g_CharaList) {
        w.Put("chara");
        PutChara(w, c);
        w.Int("inrange", c.m_bInRange);
        w.Int("takespart", c.m_bTakesPart);
        w.Int("woken", c.m_bWoken);
        w.Line();
    }
    for (const cItemObject& item : g_ItemList) {
        w.Put("item");
        PutObject(w, item);
        w.Int("carried", item.m_bCarried);
        w.Line();
    }
    for (const cShot& shot : s.m_lShot) {
        w.Put("shot");
        PutObject(w, shot);
        w.Int("owner", shot.m_nOwnerId);
        w.Int("side", shot.m_Shot.m_bySide);
        w.Int("range", shot.m_nRangeSteps);
        w.Int("lifesteps", shot.m_nLifeSteps);
        w.Int("swordframe", shot.m_nSwordFrame);
        w.Ints("hits", shot.m_lHit);
        w.Line();
    }
    // Empty groups are written too. The groups hold pointers and only the ids are printed, so the
    // shots they point to must still exist.
    for (size_t i = 0; i < s.m_vShotGroup.size(); ++i) {
        w.Put("shotgroup %zu [", i);
        for (const cShot* lpShot : s.m_vShotGroup[i]) w.Put(" %d", lpShot->m_nId);
        w.Put(" ]");
        w.Line();
    }
    for (size_t i = 0; i < g_BlockMap.size(); ++i) {
        const cBlockCell& cell = g_BlockMap[i];
        // A cell is left out only if all three values are 0, so one with graphic 0 but a collision
        // is still written. The index is printed because cells are skipped: blocks in 3 and 7
        // alone give "cell 3" and "cell 7".
        if (cell.m_Block.m_nGraphic == 0 && cell.m_Block.m_byCollision == 0 && cell.m_byLatch == 0) continue;
        w.Put("cell %zu graphic %d collision %d latch %d", i, cell.m_Block.m_nGraphic,
              cell.m_Block.m_byCollision, cell.m_byLatch);
        w.Line();
    }
    const cProgressState& p = g_Progress;
    w.Put("progress");
    w.Int("lives", p.m_nLives);
    w.Int("score", p.m_nScore);
    w.Int("totalscore", p.m_nTotalScore);
    w.Int("totaltime", p.m_nTotalTime);
    w.Int("totalcleartime", p.m_nTotalClearTime);
    w.Int("totalhp", p.m_nTotalHp);
    w.Int("totalsp", p.m_nTotalSp);
    w.Int("stage", p.m_nStagePart);
    w.Int("bgm", p.m_nBgm);
    w.Ints("switches", p.m_vecSwitch);
    w.Ints("variables", p.m_vecVariable);
    w.Line();
    return w.m_str;
}

uint64_t PlayStateHash(cPlayScene& scene) {
    // The hash only tells that two runs differ; to find where, compare their texts line by line.
    const std::string text = PlayStateText(scene);
    return HashBytes(text.data(), text.size());
}
