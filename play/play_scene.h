// play/play_scene.h
// The play scene: the game state of a running stage and the operations through which
// the objects reach it. While a stage runs it is g_lpPlayScene and the block
// condition source. This part holds its words and the collision of objects with the
// block map and with the view's edges.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "objects/play_services.h"
#include "objects/hero.h"
#include "objects/item_object.h"
#include "objects/shot.h"
#include "objects/stage_chara.h"
#include "play/block_chara_list.h"
#include "play/colour_effect.h"
#include "play/effect_instance.h"
#include "play/list_walk.h"
#include "play/message_window.h"
#include "play/picture_instance.h"
#include "play/screen_effect_instance.h"
#include "shell/scene_manager.h"

class cChara;
class cShot;
class cConditionDef;
class cFlow;

// The count-down that drives the display loop of a message, effect or picture wait.
struct cWaitInfo {
    // Stores the kind, the key switch and the count; a message that waits for a key
    // and follows no open message (nAux 0) locks the key out for 10 frames.
    void Set(int nNewKind, int bNewWaitKey, int nNewCount, int nAux);

    int32_t nKind = 0;
    int32_t nTimer = 0;
    int32_t bWaitKey = 0;
    int32_t nCount = 0;
    int32_t nReserved = 0;
};

// A window position of the play scene's menus: pause, continue, ranking board.
struct cPlayWindowPos {
    int32_t x = 0;
    int32_t y = 0;
    int32_t nReserved[2] = {};
};
extern cPlayWindowPos g_PlayWindowPos[3];

constexpr int kPlayStates = 8;

// The stage characters, by value, with the walks over them (g_CharaList).
using cCharaList = cWalkedList<cStageChara>;

class cProgressState;

class cPlayScene : public cPlaySceneBase, public cPlayServices {
public:
    // The scene installs itself as the running scene and the block condition source
    // for its lifetime.
    cPlayScene();
    ~cPlayScene() override;
    cPlayScene(const cPlayScene&) = delete;
    cPlayScene& operator=(const cPlayScene&) = delete;

    // Whether map cell nCell stops an object of that pass value (its collision value
    // is not 0).
    int CellStops(int32_t nCell, int32_t nPassValue) override;

    // Collision with the block map (play/block_collision.cpp). Cells are map-cell
    // indices; the results of the Collide and Check operations are 0 (go on) or 2
    // (the object is killed).
    int32_t PickEdgeCell(const cChara& object, double x1, double y1, double x2, double y2);
    int32_t PickFootCell(const cChara& object);
    int32_t PickCornerCell(int32_t nCol1, int32_t nRow1, int32_t nCol2, int32_t nRow2, int nGroup);
    int CollideBlocksX(cChara& object);
    int CollideBlocksY(cChara& object);
    int RecheckBlocksX(cChara& object);
    int CheckLanding(cChara& object);
    int CollideBlockLeft(cChara& object);
    int CollideBlockRight(cChara& object);
    int CollideBlockUp(cChara& object);
    int CollideBlockDown(cChara& object);
    // Keep a hero inside the view while the axis scrolls by itself or the hero flies;
    // ClampToScreenY gives 2 when a walking hero left the view at the bottom.
    void ClampToScreenX(cChara& hero);
    int ClampToScreenY(cChara& hero);
    // 1 when a block (or, once carriers exist, a character) occupies the object's cells.
    int IsBlockedAt(cChara& object) override;

    // The hero is element 0 of the player list; its input and its queued commands.
    cChara* Hero() override;
    cInputState* HeroInput() override;
    void QueueHeroCommand(const cCommandDef& command) override;
    // Unlinks the character from its hit group and from g_CharaList, whose node is
    // destroyed (which drops every target link to it).
    void EraseCharacter(cChara& chara) override;
    // Files the character in the list of m_vCharaGroup of its hit group, and takes it
    // out again, by one rule: a group beyond the lists is reported (the bad index closes
    // the game) and stands for group 0, as the shots' side does.
    void FileInHitGroup(cChara& chara);
    void UnfileFromHitGroup(cChara& chara);
    // System sound n, user sound n as n + 16 (nothing for 0), and Bgm entry n in music
    // slot 4 with its value kept in the progress record; each handled by the main
    // window before the call returns.
    void RequestSound(int n) override;
    void RequestUserSound(int n) override;
    int RequestBgm(int nBgm, int nValue) override;

    // Spawning, hits, item effects, messages, pictures and effects run here once their
    // parts of the play exist; until then each does nothing and answers the neutral value.
    void CreateCharacter(double x, double y, int nGroup, int nFacing, int nOwnerFacing, const cEdShot* lpShot,
                         const cCharaDef* lpDef) override;
    void CreateItem(double x, double y, int nOwnerFacing, const cEdShot* lpShot,
                    const cItemDef* lpDef) override;
    void ChangeBlock(double x, double y, int nOwnerFacing, const cEdShot* lpShot,
                     const cBlockDef* lpDef) override;
    int ApplyItemEffect(cItemObject& item, cChara& hero) override;
    void AddHitEffect(int32_t nEffect, const cHitBox& hit, const cHitBox& by, int nScale) override;
    void AddPicturePopup(int nPicture, int16_t x, int16_t y, int32_t nOwnerId) override;
    int32_t FindMessage(int32_t nId) override;
    int MessageFits(int32_t hWindow, const cCommandDef& cmd) override;
    int32_t ShowMessage(int32_t hPlace, int bReuse, const cCommandDef& cmd,
                        const cMessageShow& show) override;
    void RemoveMessage(int32_t hWindow) override;
    int32_t FindPicture(int32_t nId) override;
    int32_t LoadPicture(int32_t hPlace, const std::string& strFile, int bSystemMemory, int32_t* w,
                        int32_t* h) override;
    void ShowPicture(int32_t hPicture, const cPictureShow& show) override;
    void RemovePicture(int32_t hPicture) override;
    void RunEffectWaitLoop(bool bWake) override;
    void ClearEffects() override;
    void AddEffect(int32_t nEffect, double x, double y, int32_t w, int32_t h, int32_t bStop) override;
    int32_t StartScreenEffect(int16_t n, int nVariant, int nLoop) override;
    void StartColourEffect(const cCommandDef& cmd) override;
    void RunGameWait(int32_t nFrames) override;

    // The display loop's wait record, and the stage's shots.
    void SetWait(int nKind, int bWaitKey, int32_t nCount, int bPrevOpen) override {
        m_Wait.Set(nKind, bWaitKey, nCount, bPrevOpen);
    }
    std::list<cShot>& ShotList() override { return m_lShot; }
    // The hero, then the stage characters, with that object id; null when none.
    cChara* FindCharaById(int32_t nId) override;
    // The hero's sight mask in surface-table slot 65 with the scene's work surface.
    void CreateZoomSurfaces() override;

    // Play rules (play/play_rules.cpp). A condition list holds when it is empty, when
    // its latch mode is on and it held before, or when the evaluator says so (which
    // latches it).
    int CheckBlockConditions(const cBlockDef& block, uint8_t& byLatch) override;
    int CheckFlowConditions(cFlow& flow, cChara& owner) override;
    // A character's appearance conditions (its own context, latched in its flag) and
    // an item's (the hero's context).
    int CheckCharaConditions(cChara& chara);
    int CheckItemConditions(cItemObject& item);
    // Once per logic step: the hero takes part; every character whose conditions hold
    // is active, on screen when it overlaps the view, and raises its group's switch;
    // then it takes part when active and its range and group allow; items and shots
    // get their active and on-screen flags.
    virtual void UpdateAppearance();
    // Mode 0: every condition holds; mode 1: at least one; other modes never.
    int EvalConditionList(std::vector<cConditionDef>& list, int nMode, cChara* lpContext);
    int EvalCondition(cConditionDef& cond, cChara* lpContext);
    // 1 when the pause key (Space) is down: the state is saved for the resume.
    int CheckPauseKey();
    // Play time in 1/100 s from the frames played, stopping at 99:59.99.
    void TickPlayTime();
    // Once every 60 frames the remaining time changes by nDelta; 1 when it ran out.
    int TickTimeLimit(int nDelta);

    // The frame entry (play/play_states.cpp): the first frame runs Init (a text thrown
    // out of it is logged and closes the program), then the current state runs.
    int RunFrame() override;
    // State 0: the frozen first frame fades in; then state 1.
    void FadeIn() override;
    // State 1: the replay banner, the numbered stage banner or the second banner while
    // its count is below 80 (79 frames), then play (state 2) on the next frame.
    void StartBanner();
    // State 2: one frame of play in its fixed order (replays rely on it): the quit
    // request, the pause key, player 1's input, play time and the time limit, then N
    // logic steps of appearance, lifetimes, block-like characters, the hero, the other
    // characters, shots, off-screen removal and hits; the frame is drawn once at the
    // end. A stage clear, the hero's death or a time-out ends the frame undrawn.
    void Play();
    // The block under the hero's feet that acts on it (spring, kind-2 flag, speed factor and
    // conveyors) and its running block effect; always 0.
    int ApplyFootBlock(cHero& hero);
    // An item a block under the hero refers to, applied at most once a second while
    // the hero stays on the cell: the item effect's result (1 cleared, 2 the hero dies).
    int ApplyBlockItem(cHero& hero);
    // The first frame: the background layers' paths, the scene's surfaces (all of
    // them when it comes from another scene, else the backgrounds) with the shot
    // sheets and the database bitmaps, a new session with its first life, and the
    // stage. A surface that does not load asks the main window to close.
    void Init() override;
    // A game enters the play scene: the progress record's run values, the camera,
    // the banners and the time, the message windows, the replays and the ranking.
    void ResetSession();
    // State 3: quit, resume and (when the play mode allows it) retry; cancel resumes.
    // Resuming restores the state and sub-state the pause key interrupted.
    void PauseMenu();
    // State 5: continue from the stage's start, or give up to the world map.
    void ContinueMenu();
    // State 6: the game-over banner until the decide button leads to the title.
    void GameOver();
    // State 7: the fade-out, then the scene change; Init runs again on re-entry.
    void FadeOut() override;
    // Whether the pause menu offers a retry: always in free play, in the story and
    // challenge modes when the project allows it and the stage was passed.
    int RetryOffered() const;
    // 1 when a life was taken, lives are unlimited (999999) or a file is played
    // directly; 0 when none is left.
    static int TakeLife(cProgressState& progress);

    // Turns the stage data into a running stage (play/stage_setup.cpp): bReset
    // restores the stage from its start-of-stage copy first (retry, continue, replay
    // restart), bFresh enters it anew (music rules). The order of its steps is part of
    // the replay format. Running out of memory shows the set-up box and asks to close.
    void SetStage(int bReset, int bFresh);
    // The stage's music: a stage entered anew requests it unless it keeps the music
    // already playing (number 0 is always requested); a retry only when it differs.
    void RequestStageMusic(int bFresh);
    // Stage set-up parts (play/stage_setup.cpp). The camera axes from the stage's size,
    // extra range, automatic scroll and limits; the block map from the placements;
    // the logic steps in which shots hit characters: M evenly spread steps of the N
    // of a frame (always the first), every step for M = 0 (a negative M counts as 0,
    // one above N as N).
    void SetUpScrollAxes();
    void BuildBlockMap();
    void BuildHitSteps();
    // The axes and the block map, or false (after the set-up's error box and a close
    // request) when the stage's size cannot make a map.
    bool PrepareStageMap();

    // The scene's own surfaces (play/play_graphics.cpp): each loader rebuilds its
    // surfaces and load records from its database; a bitmap that does not load stays
    // an empty surface. ComposeCellSheets centres every 16-dot shot cell in a 32-dot
    // cell of the composed sheets.
    void LoadCharaExcGraphics();
    void LoadSwordGraphics();
    void LoadEffectGraphics();
    // Releases what the three loaders made and empties their load records, so that
    // no restore makes them again.
    static void ReleaseLoadedGraphics();
    void ComposeCellSheets();
    void ClearPictures() override;
    void ReleaseMessageSurfaces();
    // The hero's sight mask: colour 16 with a hole of the hero's sight radius (a
    // circle for shapes 1 and 2, else a square), and the circle's work surface.
    void CreateSightMask(DDSURFACEDATA* lpMask, DDSURFACEDATA* lpWork);

    // What the frame step and the main window ask: the stage's frame rate, the frames
    // shown per second (the HUD's), and the quit request of a close during a display.
    int StageFrameRate() const override { return g_nPlayFrameRate; }
    void SetFpsShown(int fps) override { m_nFpsShown = fps; }
    void RequestQuit() override { m_bQuit = 1; }
    std::vector<cHero> m_vPlayer;  // the heroes; SetStage makes one
    std::list<cShot> m_lShot;
    cWaitInfo m_Wait;
    DDSURFACEDATA m_SightWork{};  // the square work surface of the circular sight mask
    int32_t m_nPausedState = 0;
    int32_t m_nPausedSubState = 0;
    cItemObject* m_lpItem = nullptr;
    int32_t m_nHeroCount = 0;
    std::vector<int32_t> m_vHitSteps;
    int32_t m_nPlayFrames = 0;
    int32_t m_nPlayTime = 0;  // 1/100 s
    int32_t m_nBannerCount = 0;
    int32_t m_nBanner2Count = 0;
    int32_t m_nSeed = 0;
    int32_t m_bSwallowKey = 0;
    std::vector<uint8_t> m_vGroupSwitch;
    int32_t m_bRemoveOffscreenChara = 0;
    int32_t m_bRemoveOffscreenBlockChara = 0;
    int32_t m_bRemoveOffscreenItem = 0;
    std::vector<int32_t> m_vChangedCells;
    int32_t m_nFrame = 0;
    int32_t m_bNewRecord = 0;
    std::vector<int32_t> m_vNewRank = std::vector<int32_t>(5, -1);
    std::vector<int32_t> m_vResult = std::vector<int32_t>(5, 0);
    std::string m_strPlayerName;
    int32_t m_bRankingDone = 0;
    int32_t m_bShowHud = 0;
    int32_t m_nFpsShown = 0;

protected:
    // The heroes built from the hero's placement (at the checkpoint when one is set,
    // with the carried HP and SP) and the camera on the first, with its sight mask.
    // The steps of the set-up that belong to other parts of the play: the replay read
    // again on a reset and the seed it or the recording chooses (else m_nSeed stays),
    // the placed characters and items spawned into their lists and groups, the message
    // and effect lists emptied, the start flows, and the appearance conditions. The
    // replay steps are play_replay.cpp, the heroes' placement stage_setup.cpp; the play
    // scene's object kinds fill the others, which here do nothing.
    virtual void ReloadReplay();
    virtual void ChooseSeed();
    virtual void PlaceHeroes();
    virtual void PlaceStageObjects();
    virtual void ClearDisplayObjects();
    virtual void FireStartFlows();
    // Replay playback, and a file played directly by a launch from the editor.
    virtual int IsReplayPlayback();
    virtual int IsEditorDirectPlay();
    // 8-bit colour: the working palette from the project's and sent to the screen.
    void SetStagePalette();

    // The scene manager's previous scene was the play scene (next stage, restart).
    virtual int PreviousSceneWasPlay();
    // The session's parts that belong to the replays, rankings and message windows.
    virtual void RemoveMessageWindows();
    virtual void ClearReplays();
    virtual void LoadRanking();
    // The scene manager's and the replays' parts of the menus: the replay save keys
    // (1 when a save was made), the menu cursor sound, the scene to go to (title on
    // quit, world map on giving up, any scene), the played file opened again after a
    // game begun from a file, and the switch to the next scene.
    virtual int CheckReplaySaveKeys();
    virtual void PlayCursorSound(const uint16_t* pDir);
    virtual void QuitToTitle();
    virtual void GiveUpToWorldMap();
    virtual void SetNextScene(int nScene);
    virtual void ReopenPlayedFile();
    virtual void FinishSceneChange();
    // The fade step of the scene manager.
    virtual double FadeStep();

    // Filled by the replays and the frame's own parts (play/play_replay.cpp,
    // play/play_frame.cpp): the hero's animation at the start of play, the replay
    // record and playback (1 when the replay has no more input), the per-frame flow
    // flags of a character cleared before the steps, and whether a shot is off screen
    // by its rule (the hero's shots by the stage's rule 3, every other shot by rule 4).
    virtual void StartHeroAnimation();
    virtual void RecordReplayFrame(cInputState& in);
    virtual int PlayReplayFrame(cInputState& in);
    virtual void ResetFrameContacts(cChara& chara);
    virtual int ShotLeftView(cShot& shot);

    // Filled by drawing a frame (play/play_draw.cpp): the frame, frozen or not, with
    // its caption and HUD switches.
    virtual void Draw(int bFull, int bFrozen, int bAdvance, int bCaption);

    // Filled by the stage end and spawning (play/stage_end.cpp, play/spawning.cpp):
    // the stage clear; the defeat of a character (1 the stage was cleared, other
    // non-zero values end the frame); whether a block just placed by a summon overlaps
    // the hero (it is not crushed then).
    virtual void OnStageClear();
    virtual int OnDefeat(cStageChara& chara);
    virtual int BlockOverlap(const cChara& hero);

    // The walks of one logic step over the block-like and the other characters, whose
    // flows run as they go (0: the frame ends undrawn).
    int StepBlockCharas();
    int StepOtherCharas();

    // Filled by the hits, carriers and pick-ups (play/object_hits.cpp,
    // play/carriers.cpp, play/pickups.cpp). IsBlockedByCarrier: whether a character
    // other than the object occupies its rectangle.
    virtual int CheckHeroHp();
    virtual void FollowCarrier(cChara& chara);
    virtual int CollideCarriers(cChara& chara);
    virtual int ResolveHits();
    virtual int PickUpItems(cHero& hero);
    virtual int IsBlockedByCarrier(cChara& object);

    // A hero found no floor for eight frames: both its falling flags are set, the
    // character's m_bAirborne and the hero's own m_bFalling.
    virtual void SetHeroFalling(cChara& hero);
    // The hero's screen rectangle refreshed before the view clamps.
    virtual void UpdateHeroScreenRect(cChara& hero);

private:
    using StateFn = void (cPlayScene::*)();
    static const StateFn s_pfnState[kPlayStates];

    void RunSetStage(int bReset, int bFresh);
    // Play's parts: the input of player 1 (0: the frame ends), the logic steps (0: the
    // frame ends undrawn), the hero's death with its trace, and the walks of one step.
    int TakePlayInput();
    int RunLogicStep(int nStep);
    void HeroDies(const char* lpTrace);
    int StepHero(cHero& hero);
    void StepShots(int nStep);
    void RemoveOffscreenObjects();
    // A character's flows ended it or it was killed: 1 the frame ends.
    int DefeatChara(cStageChara& chara, int bSound);
    // A character whose flows ended it: defeated, then erased or left dying for its
    // display (sound 9); 1 the frame ends.
    int EndedByFlows(cStageChara& chara);
    // After its moves: killed (defeated), out of the stage (erased) or its impacts
    // decay; 1 the frame ends.
    int SettleMove(cStageChara& chara, int nOutcome);
    void SetBackgroundPaths();
    // The pause and continue menus: 1 decide, 2 cancel, else 0; and their drawing.
    int RunMenu(int nWindow, int nFirstText, int nRows);
    void DrawMenu(int nWindow, int nFirstText, int nRows);
    void ResumePausedState();
    bool LoadSceneSurfaces(const int* lpSlots, int nCount);
    int CheckConditions(std::vector<cConditionDef>& list, int nMode, int bLatchMode, uint8_t& byLatched,
                        cChara* lpContext);
    // The edge tests shared by the bottom, top and landing checks.
    int LandOn(cChara& object, int32_t nCell, int bDeadly);
    using EdgeTest = int (cPlayScene::*)(cChara&);
    // The two tests in order; 2 as soon as one gives 2.
    int CollideEdges(cChara& object, EdgeTest first, EdgeTest second);
    // The left (bRight 0) or right wall test with its push.
    int CollideSide(cChara& object, int bRight);

    // ==== The replays in the frame, the stage-clear state and the logic state ====

    // ==== Hits, carriers and pick-ups ====
public:
    // 2 for a player-side object (the hero) without calling anything, 0 for one
    // already dying, else the result of its Defeat (0, 1 stage cleared, 2 hero dies).
    int DefeatObject(cChara* lpObject);
    // Settles one axis of a flyer again against the block characters (bVertical 0:
    // the left and right edges, 1: the top and bottom edges).
    void ReresolveCarriers(cChara& chara, int bVertical);
    // 1 when the recorded carrier overlaps the 5-dot strip under the character's feet.
    int IsOnCarrier(cChara& chara);
    // The first block character in list order over that strip, or null.
    cStageChara* FindCarrierBelow(cChara& chara);
    // 1 when each corner of the character's rectangle, or the matching corner of rc,
    // lies in some block character (the bottom corners one dot above the bottom).
    int IsEmbeddedInCarriers(cChara& chara, const cHitRect& rc);
    // 1 when the object's rectangle overlaps a block character whose id is neither the
    // object's nor nExcludeId; a flyer passing through blocks gives 0.
    int OverlapsCarrier(const cChara& object, int32_t nExcludeId);
    // The same test for a rectangle in place of the object's own.
    int OverlapsCarrierRect(const cChara& object, const cHitRect& rc, int32_t nExcludeId);
    // The block characters the carrier tests walk, kept while a logic step runs
    // (g_CharaList tells them of the characters that join and leave it while the scene
    // lives).
    cBlockCharaList m_BlockCharas;
    cListWatching<cStageChara> m_BlockCharaWatch;

private:
    // A pointer met in a walk over a group list, with the id it had then.
    template <class T>
    struct cWalkEntry {
        T* lpObject;
        int32_t nId;
    };
    // The hit passes (play/object_hits.cpp); each gives 0 or the result that ends
    // ResolveHits.
    int HitShotsOnCharas();
    int HitShotGroupOnCharas(int nShotGroup, int nCharaGroup);
    int HitCharasOnCharas();
    int HitCharaGroups(int nGroupA, int nGroupB);
    void HitShotsOnShots();
    // A shot unlinked from its group list and destroyed.
    void RemoveShot(std::list<cShot*>& group, cShot* lpShot);
    // The flyer's and the walker's collision with the block characters.
    int CollideCarriersFlying(cChara& chara);
    int CollideCarriersWalking(cChara& chara);
    // A pinched walker goes under the first block character over its upper half, with
    // the up flag (bUpFlag) when that one moves down.
    void PutUnderFirstCarrier(cChara& chara, const cHitRect& rcUpper, int bUpFlag);
    // Snapshots of the group lists the hit passes walk, kept to reuse their storage.
    std::vector<cWalkEntry<cShot>> m_vShotWalk;
    std::vector<cWalkEntry<cChara>> m_vCharaWalk;
    std::vector<cWalkEntry<cChara>> m_vCharaWalk2;
    std::vector<cWalkEntry<cItemObject>> m_vItemWalk;

    // ==== Drawing a frame, the HUD, effects, message windows and pictures ====
public:
    // The display objects: message windows, effect animations and pictures in display
    // order (element k of m_lPicture goes with element k of g_PictureSurfaces and
    // g_PictureLoads), the running screen effect and the colour effect. Display state
    // only: no play logic reads them.
    std::list<cMessageWindow> m_lMessage;
    std::list<cEffectInstance> m_lEffect;
    std::list<cPictureInstance> m_lPicture;
    cScreenEffectInstance m_ScreenEffect;
    cColorEffect m_ColorEffect;

    // The parts of a frame (play/play_draw.cpp, play/play_hud.cpp). DrawHero handles
    // the end of the hero's death display (restart, next life, continue or game over),
    // which may set the stage up again; DrawCharacter gives 1 when the character's
    // death display has ended.
    void DrawHero(int bFrozen);
    int DrawCharacter(cChara* lpChara, int bFrozen);
    void ScrollBackgrounds();
    void DrawBackgrounds(DDSURFACEDATA* lpDst, int bFront);
    void DrawBlocks(DDSURFACEDATA* lpDst, int nLayer);
    void DrawPictures(DDSURFACEDATA* lpDst, int nLayer, int bFrozen);
    void DrawHud(DDSURFACEDATA* lpDst);
    void DrawTime(DDSURFACEDATA* lpDst, int bAdvance);
    // The direct-play or test-play text at the bottom of the screen.
    void DrawCaption(DDSURFACEDATA* lpDst);
    // One frame of the running screen effect over the composed picture, and of the
    // colour effect.
    void RunScreenEffect(int bFrozen);
    void DrawColorEffect(int bFrozen);
    // The play scene's own surfaces again after the display lost them: the exclusive,
    // sword and effect bitmaps, the pictures and the message windows (repainted).
    static bool RestorePlaySurfaces();

private:
    // Handles of the windows and pictures on screen. A handle names its object by
    // address and is looked up in the list at each use, so a handle whose object went
    // (in whatever way) names nothing.
    using cPictureAt = std::tuple<std::list<cPictureInstance>::iterator, std::list<DDSURFACEDATA>::iterator,
                                  std::list<DDLOADDATA>::iterator>;
    int32_t NewHandle();
    std::list<cMessageWindow>::iterator MessageAt(int32_t hWindow);
    // The picture of the handle with its surface and load record; false when none.
    bool PictureAt(int32_t hPicture, cPictureAt* lpAt);
    std::list<cMessageWindow>::iterator EraseMessage(std::list<cMessageWindow>::iterator it);
    // Releases the picture's surface and takes the three entries out; the next ones.
    cPictureAt ErasePicture(const cPictureAt& at);
    void DropPictureHandles();
    std::map<int32_t, const cMessageWindow*> m_mMessage;
    std::map<int32_t, const cPictureInstance*> m_mPicture;
    int32_t m_nLastHandle = 0;

    // ==== Spawning, the stage end, the display loops and the rankings ====
public:
    // Spawning (play/spawning.cpp). The placed characters of one placement (a clone
    // per clone count, each carrying a copy of lpItem when given) and the item of one
    // item placement at stage cell (nCol, nRow); what lies outside the stage is
    // dropped and takes no serial.
    void SpawnCharacters(cCharaList& list, int nCol, int nRow, int32_t* lpSerial, const cCharaDef& placement,
                         const cItemObject* lpItem);
    void SpawnItems(std::list<cItemObject>& list, int nCol, int nRow, int32_t* lpSerial,
                    const cItemDef& placement);
    // Marks every hero and active character that the new block of map cell (nCol, nRow)
    // stops and overlaps (their crush grace: a block just placed spares them a crush).
    // Blocks have no switch that refuses such a cell, so the answer is always 0.
    int CheckHeroInCell(int32_t nCell, int nCol, int nRow, const cBlockDef& block);

    // The stage end (play/stage_end.cpp). The run's totals and extra lives (each shown
    // on the pause thread); the next stage file of a course (1, out filled) or none
    // (0, out empty); the scene the clear result leads to (4 play, 3 stage select, 1
    // world map, 0 title); the ranking entry of a new record with its board.
    void CheckExtraLife();
    int NextStageFileName(std::string& out, int nStage);
    int IsFinalStage(int nStage);
    int GoToNextStage();
    void EnterRanking();

    // State 4 (play/stage_clear.cpp): the clear banner and the result, left by the
    // decide button (or at once with the stage's automatic advance) for the next scene.
    void StageClear();

    // The display loops (play/display_loops.cpp), thread procedures taking the scene:
    // the timed wait of m_Wait on the pause thread and the ranking board on the
    // ranking thread. Both end on WM_QUIT and on the scene's quit request.
    static unsigned EffectWaitLoop(void* lpScene);
    static unsigned RankingDisplayLoop(void* lpScene);

protected:
    // The parts of the stage end that reach outside the scene: the extra-life window
    // shown and removed around its wait, the ranking board's display thread, the
    // name-entry dialog (editing m_strPlayerName), and the next stage's load.
    virtual void ShowExtraLifeWindow();
    virtual void RemoveExtraLifeWindow();
    virtual void RunRankingDisplay();
    virtual void RunNameEntry();
    virtual int LoadNextStage(const std::string& strName);

private:
    // The toggle number of the block summon whose cells m_vChangedCells lists.
    int32_t m_nChangedCellsToggle = -1;

    // ==== The game start's reopening of the played file ====
};

// The characters and items of the running stage. The characters' list tells the walks
// over it of every character that leaves it.
extern cCharaList g_CharaList;
extern std::list<cItemObject> g_ItemList;

// Stage variables: indices 0..255 of the expressions' S bank.
constexpr int kStageVars = 256;

// Whether a stage of that many cells makes a block map: at least one cell each way,
// and its dots and cell indices within 32 bits.
bool StageMapFits(int32_t nWidth, int32_t nHeight);

// Registers the play scene as the scene manager's maker of scene type 4.
void RegisterPlayScene();
