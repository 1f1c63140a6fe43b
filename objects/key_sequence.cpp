// objects/key_sequence.cpp
// Each of the 19 pattern lists (ten directions, then no button and buttons 1-8) keeps
// up to 32 entries {state, run length}, newest first. The test keeps one cursor per
// list: an entry and r, the frames into that entry from its start.
#include "objects/key_sequence.h"

#include <algorithm>
#include <array>
#include <climits>
#include <list>

#include "content/key_condition_def.h"
#include "shell/input_state.h"

namespace {

// Decides whether recorded input ends with a given series of key conditions. KeySequenceHolds
// builds a matcher, which copies the newest events of each pattern list and sets every cursor to
// the present. Run then tests the last condition and walks towards the first, using Back to move
// all cursors together by the length just matched. Where a condition fails at its exact place,
// Tolerate looks for it nearby and leaves the cursors where it was found, so the next step back
// starts from there.
constexpr int kPatterns = kDirPatterns + kButtonPatterns;
constexpr int kMaxEntries = 32;

struct PatternList {
    std::vector<INPUTEVENT> entries;  // newest first, at most 32
};

struct Cursor {
    int idx = 0;
    int32_t r = 0;
};

class cKeyMatcher {
public:
    // A pattern without a list in the input stays empty: its state and run length read as 0, so it
    // matches neither a pressed nor a released key.
    cKeyMatcher(const cInputState& input, const KEYSEQUENCEOPTIONS& options) : m_Options(options) {
        for (int p = 0; p < kPatterns; ++p) {
            const std::list<INPUTEVENT>* lpList = nullptr;
            if (p < kDirPatterns) {
                if (p < static_cast<int>(input.m_vecDirEvents.size())) lpList = &input.m_vecDirEvents[p];
            } else if (p - kDirPatterns < static_cast<int>(input.m_vecButtonEvents.size())) {
                lpList = &input.m_vecButtonEvents[p - kDirPatterns];
            }
            if (lpList)
                for (const INPUTEVENT& e : *lpList) {
                    if (static_cast<int>(m_Lists[p].entries.size()) == kMaxEntries) break;
                    m_Lists[p].entries.push_back(e);
                }
            m_Cursor[p].idx = 0;
            // Starting at the full length of the newest run places the cursor at its latest frame,
            // which is now.
            m_Cursor[p].r = RunLength(p, 0);
        }
    }

    // Whether the condition holds at the cursors, and its matched length.
    bool Holds(const cKeyConditionDef& c, int32_t* lpMatched) const {
        int nTested = 0, nMatched = 0;
        int32_t nLength = 0;
        bool bFirst = true;
        for (int slot = 0; slot < kPatterns; ++slot) {
            // Slots beyond the end of m_vKey count as 0, which means the key is not tested.
            const uint8_t by = slot < static_cast<int>(c.m_vKey.size()) ? c.m_vKey[slot] : 0;
            if (by == 0) continue;
            ++nTested;
            // The condition keeps its own slot numbers; only the list that is looked up is swapped
            // for a hero facing left.
            const int p = c.m_bMirror && m_Options.bFacingLeft ? Mirror(slot) : slot;
            const Cursor& cur = m_Cursor[p];
            const INPUTEVENT* e = Entry(p, cur.idx);
            const int32_t state = e ? e->bState : 0;
            bool bMatch = false;
            // Value 1 wants the pattern active, with the frames since its run began inside the
            // limits; value 2 wants it inactive at a recorded frame.
            if (by == 1)
                bMatch = state != 0 &&
                         (c.m_bAnyLength ? cur.r > 0 : cur.r >= c.m_nMinFrames && cur.r <= c.m_nMaxFrames);
            else if (by == 2)
                bMatch = state == 0 && cur.r > 0;
            if (!bMatch) continue;
            ++nMatched;
            switch (c.m_byMode) {
                case 0:
                    // When all keys must match, the shortest run counts: runs of 12 and 5 give 5,
                    // and stepping back 5 frames lands just before the later key was pressed.
                    nLength = bFirst ? cur.r : std::min(nLength, cur.r);
                    break;
                case 1:
                    nLength = bFirst ? cur.r : std::max(nLength, cur.r);
                    break;
                default:
                    nLength = cur.r;
                    break;
            }
            bFirst = false;
        }
        bool bHolds = false;
        switch (c.m_byMode) {
            case 0:
                // A condition that tests no key holds here with length 0, since both counts are 0.
                bHolds = nMatched == nTested;
                break;
            case 1:
                bHolds = nMatched >= 1;
                break;
            case 2:
                // Exactly one key may match, so nLength is then the run of that key.
                bHolds = nMatched == 1;
                break;
            default:
                bHolds = false;
                break;
        }
        *lpMatched = nLength;
        return bHolds;
    }

    // Moves every cursor k frames into the past. With a newest run of 5 and an older one of 12, k
    // = 7 from r = 5 gives -2, which becomes r = 10 in the older run.
    void Back(int32_t k) {
        for (int p = 0; p < kPatterns; ++p) {
            Cursor& cur = m_Cursor[p];
            cur.r -= k;
            // The cursor stops at the oldest entry kept; r stays below 0 there, before
            // anything recorded, where no condition can match.
            while (cur.r < 0 && HasOlder(p, cur.idx)) {
                ++cur.idx;
                cur.r += RunLength(p, cur.idx);
            }
            // The start of a run is taken as the end of the one before it, so r = 0 remains only
            // where no older entry exists.
            if (cur.r == 0 && HasOlder(p, cur.idx)) {
                ++cur.idx;
                cur.r = RunLength(p, cur.idx);
            }
        }
    }

    // The reverse of Back. From r = 10 in a run of 12, k = 4 gives 14, which becomes r = 2 in the
    // next newer run. Exactly 12 stays in the older run, the same boundary rule as in Back, and at
    // the newest entry r may pass the run length.
    void Forward(int32_t k) {
        for (int p = 0; p < kPatterns; ++p) {
            Cursor& cur = m_Cursor[p];
            cur.r += k;
            while (cur.r > RunLength(p, cur.idx) && cur.idx > 0) {
                cur.r -= RunLength(p, cur.idx);
                --cur.idx;
            }
        }
    }

    int Run(const std::vector<cKeyConditionDef*>& conditions) {
        const int nCount = static_cast<int>(conditions.size());
        if (nCount == 0) return 1;
        int32_t nMatched = 0;
        if (!Holds(*conditions[nCount - 1], &nMatched)) return 0;
        for (int i = nCount - 2; i >= 0; --i) {
            // nMatched belongs to the condition after this one, whether Holds or Tolerate wrote
            // it, so each step starts from where that match began.
            Back(nMatched);
            const cKeyConditionDef& c = *conditions[i];
            if (Holds(c, &nMatched)) continue;
            if (!Tolerate(c, *conditions[i + 1], &nMatched)) return 0;
        }
        return 1;
    }

private:
    // Searches an earlier condition up to the tolerance further back, then one frame
    // after its place.
    bool Tolerate(const cKeyConditionDef& c, const cKeyConditionDef& following, int32_t* lpMatched) {
        const int32_t g = m_Options.nTolerance;
        if (g <= 0) return false;
        // Each turn goes one more frame back from the last, so the smallest gap within the
        // tolerance wins.
        for (int32_t k = 1; k <= g; ++k) {
            Back(1);
            if (Holds(c, lpMatched)) return true;
        }
        // The loop has gone back g frames, so g + 1 forward ends one frame later than the first
        // place tried: with g = 3 the net move is -3 + 4 = 1.
        Forward(g + 1);
        if (!Holds(c, lpMatched)) return false;
        if (m_Options.bStepOverlap) return true;
        int32_t nUnused = 0;
        // Without bStepOverlap the overlapping frame counts only if the later condition no longer
        // holds there, so one moment cannot serve both conditions.
        return !Holds(following, &nUnused);
    }

    // Swaps 1 with 2, 5 with 7 and 6 with 8. Other directions and all button patterns map to
    // themselves, and mirroring twice gives the first pattern back.
    static int Mirror(int p) {
        switch (p) {
            case 1:
                return 2;
            case 2:
                return 1;
            case 5:
                return 7;
            case 7:
                return 5;
            case 6:
                return 8;
            case 8:
                return 6;
            default:
                return p;
        }
    }
    // Null for an index outside the list, which callers read as state 0 and length 0.
    const INPUTEVENT* Entry(int p, int idx) const {
        const auto& v = m_Lists[p].entries;
        return idx >= 0 && idx < static_cast<int>(v.size()) ? &v[idx] : nullptr;
    }
    int32_t RunLength(int p, int idx) const {
        const INPUTEVENT* e = Entry(p, idx);
        return e ? e->nFrames : 0;
    }
    bool HasOlder(int p, int idx) const { return idx + 1 < static_cast<int>(m_Lists[p].entries.size()); }

    KEYSEQUENCEOPTIONS m_Options;
    std::array<PatternList, kPatterns> m_Lists;
    std::array<Cursor, kPatterns> m_Cursor;
};

}  // namespace

int KeySequenceHolds(const std::vector<cKeyConditionDef*>& conditions, const cInputState& input,
                     const KEYSEQUENCEOPTIONS& options) {
    // The matcher works on copies and lasts for one call, so no cursor carries over to the next
    // test and the input is left unchanged.
    cKeyMatcher matcher(input, options);
    return matcher.Run(conditions);
}
