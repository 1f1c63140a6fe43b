// shell/input_state.cpp
// The per-frame bookkeeping of an input state: history rings, pattern lists, key
// repeat and the one-shot button latch. Replays and key conditions depend on the exact
// frame counts kept here, so the saturation and ordering rules are deliberate.
#include "shell/input_state.h"

#include <climits>
#include <cstddef>

namespace {

// The direction list patterns; the last one (any direction) is tested as a mask.
constexpr uint16_t kDirPattern[kDirPatterns] = {0, 1, 2, 4, 8, 5, 9, 6, 10, 15};

// Stops at INT32_MAX, so a state held for a very long time never overflows into a negative count.
void AddFrame(int32_t& nFrames) {
    if (nFrames != INT32_MAX) ++nFrames;
}

// Gives a list its full 32 entries from the start, each inactive with 0 frames.
std::list<INPUTEVENT> InactiveEvents() {
    return std::list<INPUTEVENT>(kInputEventLength);
}

// Repeat filter of one axis: true when the axis' bits pass this frame.
bool RepeatPasses(bool bChanged, int32_t& nCount, int32_t nDelay, int32_t nInterval) {
    // A change on the axis, a release included, passes at once and restarts the count, so the
    // delay is measured from the last change.
    if (bChanged) {
        nCount = 0;
        return true;
    }
    ++nCount;
    if (nCount < nDelay) return false;
    // Passes fall on multiples of the interval, not at delay plus interval: with delay 12 and
    // interval 5 a held direction passes at counts 15, 20, 25. An interval of 0 or less turns
    // repeating off and also keeps the modulo from dividing by zero.
    return nInterval > 0 && nCount % nInterval == 0;
}

}  // namespace

cInputState::cInputState()
    : m_vecDirEvents(kDirPatterns, InactiveEvents()), m_vecButtonEvents(kButtonPatterns, InactiveEvents()) {}

void cInputState::InitButtonMasks() {
    for (int i = 0; i < 8; ++i) m_wJoyButtonMask[i] = static_cast<uint16_t>(1u << i);
}

void cInputState::SetRepeat(int nDelay, int nInterval) {
    m_nRepeatDelay = nDelay;
    m_nRepeatInterval = nInterval;
}

void cInputState::Clear() {
    m_wDir = 0;
    m_nDir = 5;
}

void cInputState::ClearButtons() {
    m_wButton = 0;
}

void cInputState::ClearHistory() {
    for (auto& ring : m_History) {
        for (INPUTHISTORY& e : ring) e = INPUTHISTORY{};
    }
    m_nHistoryIndex[0] = m_nHistoryIndex[1] = 0;
}

void cInputState::RecordHistory() {
    const uint16_t values[2] = {m_wDir, m_wButton};
    for (int ch = 0; ch < 2; ++ch) {
        int16_t v = static_cast<int16_t>(values[ch]);
        INPUTHISTORY& newest = m_History[ch][m_nHistoryIndex[ch]];
        // Equal values extend the newest run instead of taking a slot, so the ring holds 32 runs,
        // not 32 frames.
        if (newest.nValue == v) {
            AddFrame(newest.nFrames);
        } else {
            m_nHistoryIndex[ch] = (m_nHistoryIndex[ch] + 1) % kInputHistoryLength;
            m_History[ch][m_nHistoryIndex[ch]] = INPUTHISTORY{v, 1};
        }
    }
}

// Walks the runs back from the newest one; 0 frames ago is the last recorded frame. With a newest
// run of 3 frames and one of 5 before it, 4 frames ago gives k = 5, then 2 after the first run is
// taken off, which lies in the older run. The sum is 64-bit so that INT32_MAX plus 1 does not
// overflow.
int cInputState::HistoryAt(int nChannel, int nFramesAgo) const {
    if (nChannel < 0 || nChannel > 1) return 0;
    int64_t k = static_cast<int64_t>(nFramesAgo) + 1;
    int i = m_nHistoryIndex[nChannel];
    // At most 31 steps back: further than the ring reaches gives its oldest entry, not
    // (after a full turn) the newest one again.
    for (int n = 0; n < kInputHistoryLength - 1; ++n) {
        const INPUTHISTORY& e = m_History[nChannel][i];
        if (k <= e.nFrames) break;
        k -= e.nFrames;
        i = (i + kInputHistoryLength - 1) % kInputHistoryLength;
    }
    return m_History[nChannel][i].nValue;
}

// Puts every list back to 32 inactive entries; the recorded states are all dropped.
void cInputState::TrimEvents() {
    for (auto& list : m_vecDirEvents) list = InactiveEvents();
    for (auto& list : m_vecButtonEvents) list = InactiveEvents();
}

void cInputState::RecordEvent(std::list<INPUTEVENT>& list, uint16_t wValue, uint16_t wPattern, bool bMask) {
    // Without the mask the whole word must match, so holding left and up (5) activates the left-up
    // pattern but neither left nor up alone.
    int32_t bActive = bMask ? (wValue & wPattern) != 0 : wValue == wPattern;
    if (!list.empty() && list.front().bState == bActive) {
        AddFrame(list.front().nFrames);
        return;
    }
    list.push_front(INPUTEVENT{bActive, 1});
    while (list.size() > static_cast<size_t>(kInputEventLength)) list.pop_back();
}

void cInputState::RecordEvents() {
    for (int i = 0; i < kDirPatterns && i < static_cast<int>(m_vecDirEvents.size()); ++i) {
        RecordEvent(m_vecDirEvents[i], m_wDir, kDirPattern[i], i == kDirPatterns - 1);
    }
    for (int i = 0; i < kButtonPatterns && i < static_cast<int>(m_vecButtonEvents.size()); ++i) {
        // List 0 needs an exact 0, no button at all. The others test one bit as a mask, so several
        // can be active together: list 3 tests 1 << 2, button 2.
        uint16_t pattern = i == 0 ? 0 : static_cast<uint16_t>(1u << (i - 1));
        RecordEvent(m_vecButtonEvents[i], m_wButton, pattern, i != 0);
    }
}

void cInputState::ApplyKeyRepeat() {
    uint16_t m = m_wDir;
    // The log takes the direction before the filter below clears bits, four bits a frame. Logging
    // the filtered word would make a held direction look released and pressed again. With 1 last
    // frame and 5 now, its low byte is 0x15 and prev ends in 1.
    m_wDirLog = static_cast<uint16_t>((m_wDirLog << 4) | m);
    uint16_t prev = static_cast<uint16_t>(m_wDirLog >> 4);
    constexpr uint16_t kHorizontal = kDirLeft | kDirRight;
    constexpr uint16_t kVertical = kDirUp | kDirDown;
    // Each axis has its own count, so pressing up while right is held passes up at once and leaves
    // the repeat of right undisturbed.
    if (!RepeatPasses((m & kHorizontal) != (prev & kHorizontal), m_nRepeatCountH, m_nRepeatDelay,
                      m_nRepeatInterval)) {
        m_wDir &= static_cast<uint16_t>(~kHorizontal);
    }
    if (!RepeatPasses((m & kVertical) != (prev & kVertical), m_nRepeatCountV, m_nRepeatDelay,
                      m_nRepeatInterval)) {
        m_wDir &= static_cast<uint16_t>(~kVertical);
    }
}

// Lets a press through for one frame, then hides the masked buttons until none of them is held.
// Buttons 0 and 1 pressed together both pass on the first frame; button 2 pressed while either
// stays down is hidden too. A mask of 0 means all eight.
void cInputState::ButtonTriggered(int nMask) {
    uint16_t mask = static_cast<uint16_t>(nMask == 0 ? 0xFF : nMask);
    // Taken before the loop clears bits: read afterwards, a held button would look released, the
    // latch would open and the press would fire again.
    bool bHeldAtStart = (m_wButton & mask) != 0;
    bool bLatchedNow = false;
    for (int i = 0; i < 8; ++i) {
        uint16_t bit = static_cast<uint16_t>(1u << i);
        if (!(mask & bit) || !(m_wButton & bit)) continue;
        if (m_bButtonLatch) {
            m_wButton &= static_cast<uint16_t>(~bit);
        } else {
            m_bButtonLatch = 1;
            bLatchedNow = true;
            break;
        }
    }
    if (bLatchedNow) return;
    if (bHeldAtStart) {
        m_wButton &= static_cast<uint16_t>(~mask);
    } else {
        m_bButtonLatch = 0;
    }
}
