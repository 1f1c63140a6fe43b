// tests/objects/recording_play_scene.h
// A play scene for the tests of the game objects: it records every operation that
// objects ask of it as one line, answers condition and block questions as a test
// sets them, and installs itself as the running scene and as the block condition
// source for its lifetime.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/command_def.h"
#include "content/flow_def.h"
#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/flow.h"
#include "objects/play_services.h"
#include "objects/shot.h"

// Answers the calls of game objects from public fields that a test fills in beforehand, and writes
// the operations as text lines to m_vCalls in the order they arrive. The plain accessors and
// CheckFlowConditions add no line; the latter keeps its own counter and trigger list. Construction
// saves the global scene, condition source, gravity and speed level before replacing them, and
// destruction puts them back, so nested instances must end in reverse order. New windows and
// pictures draw their handles from one shared counter, which makes the handles in expected lines
// predictable.
class cRecordingPlayScene : public cPlayServices {
public:
    explicit cRecordingPlayScene(int nSpeedLevel = 1) {
        m_lpPrevScene = g_lpPlayScene;
        m_lpPrevSource = g_lpBlockConditionSource;
        g_lpPlayScene = this;
        g_lpBlockConditionSource = this;
        // Both stage values are saved before they are overwritten; the fixed gravity and speed
        // level keep results independent of whichever test ran earlier.
        m_dSavedGravity = g_Stage.m_dGravity;
        m_nSavedSpeedLevel = g_Stage.m_nSpeedLevel;
        g_Stage.m_dGravity = 0.5;
        g_Stage.SetSpeedLevel(nSpeedLevel);
        // One loop sets both axes, the comparison with m_ScrollX choosing width or height. The
        // view is 640 x 480 and the stage four views each way, 2560 x 1920, with the scroll range
        // covering all of it.
        for (cScrollAxis* a : {&m_ScrollX, &m_ScrollY}) {
            a->m_nView = a == &m_ScrollX ? 640 : 480;
            a->m_nStageSize = a == &m_ScrollX ? 640 * 4 : 480 * 4;
            a->m_nRangeStart = 0;
            a->m_nRangeEnd = a->m_nStageSize;
            a->m_nMin = 0;
            a->m_nMax = a->m_nView;
        }
        m_ScrollX.m_nShift = 7;
    }
    // The speed level goes back through SetSpeedLevel, the same way the constructor changed it,
    // and not by writing the field.
    ~cRecordingPlayScene() override {
        g_lpPlayScene = m_lpPrevScene;
        g_lpBlockConditionSource = m_lpPrevSource;
        g_Stage.m_dGravity = m_dSavedGravity;
        g_Stage.SetSpeedLevel(m_nSavedSpeedLevel);
    }
    // A copy would restore the globals in its own destructor and so uninstall the original while
    // that is still in use.
    cRecordingPlayScene(const cRecordingPlayScene&) = delete;
    cRecordingPlayScene& operator=(const cRecordingPlayScene&) = delete;

    // Null until the test sets m_lpHero.
    cChara* Hero() override { return m_lpHero; }
    cInputState* HeroInput() override { return m_lpHeroInput; }
    // The line holds only the command's type, so a full copy is kept in m_vQueued for tests that
    // look at its parameters.
    void QueueHeroCommand(const cCommandDef& command) override {
        m_vQueued.push_back(command);
        Record("QueueHeroCommand %d", command.m_byType);
    }

    // Empty lists and latched ones hold; otherwise the answer the test set.
    int CheckFlowConditions(cFlow& flow, cChara&) override {
        // Counted and noted before the answer is decided, so flows whose conditions fail appear
        // too. The flow must have its definition set.
        ++m_nFlowConditionChecks;
        m_vTriggersChecked.push_back(flow.m_lpDef->m_byTrigger);
        const cFlowDef& def = *flow.m_lpDef;
        if (def.m_vCondition.empty()) return 1;
        // The latch is looked at before the test's answer: a latched flow still holds after
        // m_bFlowConditionsHold is set to 0.
        if (def.m_bConditionLatch && flow.m_bCondLatched) return 1;
        if (!m_bFlowConditionsHold) return 0;
        // Set on success whether or not the definition latches; the check above reads it only for
        // definitions that do. An empty list returns earlier and leaves it alone.
        flow.m_bCondLatched = 1;
        return 1;
    }
    // byLatch is written only when the conditions hold; otherwise the caller's value stays.
    int CheckBlockConditions(const cBlockDef&, uint8_t& byLatch) override {
        Record("CheckBlockConditions");
        if (!m_bBlockConditionsHold) return 0;
        byLatch = 1;
        return 1;
    }
    // Only the cell number decides the answer; the pass value is just recorded.
    int CellStops(int32_t nCell, int32_t nPassValue) override {
        Record("CellStops %d %d", nCell, nPassValue);
        return m_StoppingCells.count(nCell) ? 1 : 0;
    }

    // The record and definition pointers are left out of the line. %g writes a whole coordinate
    // such as 100.0 as 100, which keeps the expected strings short.
    void CreateCharacter(double x, double y, int nGroup, int nFacing, int nOwnerFacing, const cEdShot*,
                         const cCharaDef*) override {
        Record("CreateCharacter %g %g %d %d %d", x, y, nGroup, nFacing, nOwnerFacing);
    }
    void CreateItem(double x, double y, int nOwnerFacing, const cEdShot*, const cItemDef*) override {
        Record("CreateItem %g %g %d", x, y, nOwnerFacing);
    }
    void ChangeBlock(double x, double y, int nOwnerFacing, const cEdShot*, const cBlockDef*) override {
        Record("ChangeBlock %g %g %d", x, y, nOwnerFacing);
    }
    int IsBlockedAt(cChara&) override {
        Record("IsBlockedAt");
        return m_bBlocked;
    }
    void EraseCharacter(cChara&) override { Record("EraseCharacter"); }
    void CreateZoomSurfaces() override { Record("CreateZoomSurfaces"); }
    int ApplyItemEffect(cItemObject&, cChara&) override {
        Record("ApplyItemEffect");
        return m_nItemEffectResult;
    }
    // The first match in m_vCharas wins, and an unknown ID gives null.
    cChara* FindCharaById(int32_t nId) override {
        Record("FindCharaById %d", nId);
        for (cChara* c : m_vCharas)
            if (c->m_nId == nId) return c;
        return nullptr;
    }
    // Of the two boxes only the left edges are recorded, enough to tell which one was passed
    // first.
    void AddHitEffect(int32_t nEffect, const cHitBox& hit, const cHitBox& by, int nScale) override {
        Record("AddHitEffect %d %g %g %d", nEffect, hit.rc.left, by.rc.left, nScale);
    }
    void AddPicturePopup(int nPicture, int16_t x, int16_t y, int32_t nOwnerId) override {
        Record("AddPicturePopup %d %d %d %d", nPicture, x, y, nOwnerId);
    }
    void ClearPictures() override { Record("ClearPictures"); }
    // 0 means that no window has the ID. Looking up with find does not add the missing ID to the
    // map.
    int32_t FindMessage(int32_t nId) override {
        Record("FindMessage %d", nId);
        auto it = m_Messages.find(nId);
        return it == m_Messages.end() ? 0 : it->second;
    }
    int MessageFits(int32_t hWindow, const cCommandDef&) override {
        Record("MessageFits %d", hWindow);
        return m_bMessageFits;
    }
    // A non-zero place is returned as the handle, so a reused window keeps its own; otherwise a
    // new handle is drawn, 101 for the first.
    int32_t ShowMessage(int32_t hPlace, int bReuse, const cCommandDef&, const cMessageShow& show) override {
        Record("ShowMessage %d %d %d %d %d", hPlace, bReuse, show.nFrames, show.nOwnerId, show.bPrevOpen);
        return hPlace != 0 ? hPlace : ++m_nLastHandle;
    }
    void RemoveMessage(int32_t hWindow) override { Record("RemoveMessage %d", hWindow); }
    int32_t FindPicture(int32_t nId) override {
        Record("FindPicture %d", nId);
        auto it = m_Pictures.find(nId);
        return it == m_Pictures.end() ? 0 : it->second;
    }
    // Unlike ShowMessage, a successful load returns a new handle even when a place is given: place
    // 40 can come back as 101. On failure it returns 0 and leaves the size unwritten.
    int32_t LoadPicture(int32_t hPlace, const std::string& strFile, int bSystemMemory, int32_t* w,
                        int32_t* h) override {
        Record("LoadPicture %d %s %d", hPlace, strFile.c_str(), bSystemMemory);
        if (!m_bPictureLoads) return 0;
        *w = m_nPictureWidth;
        *h = m_nPictureHeight;
        return ++m_nLastHandle;
    }
    void ShowPicture(int32_t hPicture, const cPictureShow& s) override {
        Record("ShowPicture %d %d %g %g %d %d %d", hPicture, s.nPicture, s.x, s.y, s.w, s.h, s.nFrames);
    }
    void RemovePicture(int32_t hPicture) override { Record("RemovePicture %d", hPicture); }
    void SetWait(int nKind, int bWaitKey, int32_t nCount, int bPrevOpen) override {
        Record("SetWait %d %d %d %d", nKind, bWaitKey, nCount, bPrevOpen);
    }
    void RunEffectWaitLoop(bool bWake) override { Record("RunEffectWaitLoop %d", bWake ? 1 : 0); }
    void ClearEffects() override { Record("ClearEffects"); }
    void AddEffect(int32_t nEffect, double x, double y, int32_t w, int32_t h, int32_t bStop) override {
        Record("AddEffect %d %g %g %d %d %d", nEffect, x, y, w, h, bStop);
    }
    int32_t StartScreenEffect(int16_t n, int nVariant, int nLoop) override {
        Record("StartScreenEffect %d %d %d", n, nVariant, nLoop);
        return n;
    }
    void StartColourEffect(const cCommandDef&) override { Record("StartColourEffect"); }
    void RunGameWait(int32_t nFrames) override { Record("RunGameWait %d", nFrames); }
    std::list<cShot>& ShotList() override { return m_lShot; }
    void RequestSound(int n) override { Record("RequestSound %d", n); }
    void RequestUserSound(int n) override { Record("RequestUserSound %d", n); }
    // Reports success for any request.
    int RequestBgm(int nBgm, int nValue) override {
        Record("RequestBgm %d %d", nBgm, nValue);
        return 1;
    }

    // The attribute lets the compiler check the arguments against the format. It counts from 2 and
    // 3 because the implicit this is argument 1 of a member function.
    void Record(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char buf[256];
        va_list args;
        va_start(args, format);
        // A line longer than 255 characters is cut to fit and still terminated.
        std::vsnprintf(buf, sizeof buf, format, args);
        va_end(args);
        m_vCalls.emplace_back(buf);
    }

    // Not owned: the test keeps the hero, the input and the characters in m_vCharas alive while
    // they can be asked for.
    cChara* m_lpHero = nullptr;
    cInputState* m_lpHeroInput = nullptr;
    int m_bFlowConditionsHold = 1;
    int m_bBlockConditionsHold = 1;
    int m_nFlowConditionChecks = 0;
    std::vector<int> m_vTriggersChecked;  // the trigger of each flow offered, in order
    int m_nItemEffectResult = 0;
    int m_bBlocked = 0;                     // IsBlockedAt's answer
    std::map<int32_t, int32_t> m_Messages;  // ID -> handle, for FindMessage
    std::map<int32_t, int32_t> m_Pictures;  // ID -> handle, for FindPicture
    int m_bMessageFits = 0;
    int m_bPictureLoads = 1;
    int32_t m_nPictureWidth = 0, m_nPictureHeight = 0;
    // Raised before use, so the first handle is 101. Windows and pictures share it, so no two new
    // handles are equal.
    int32_t m_nLastHandle = 100;
    std::set<int32_t> m_StoppingCells;
    std::vector<cCommandDef> m_vQueued;
    std::vector<cChara*> m_vCharas;  // searched by FindCharaById
    // Grows until the test clears it, which tests do between steps to compare just the calls of
    // one command.
    std::vector<std::string> m_vCalls;
    // Handed out by reference, so shots that objects add end up here for the test to see.
    std::list<cShot> m_lShot;

private:
    // The previous scene and source are only remembered, not owned; they must outlive this object,
    // whose destructor installs them again.
    cPlayServices* m_lpPrevScene;
    cBlockConditionSource* m_lpPrevSource;
    double m_dSavedGravity;
    int32_t m_nSavedSpeedLevel;
};
