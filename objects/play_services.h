// objects/play_services.h
// What the game objects and the database start-up need of the play scene, declared
// here so that no include points upward; the play scene implements it: the effect
// slots (the precomputed start values of every character and screen effect in its
// forward and reversed form) with the running character effect, the scroll axes, and
// cPlayServices, the words, lists and operations through which commands and objects
// reach the running stage.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "content/block_def.h"

class cCharaEffectRecord;
class cScrEffectRecord;
class cChara;
class cFlow;
class cCommandInstance;
class cCommandDef;
class cCharaDef;
class cItemDef;
class cEdShot;
class cInputState;
class cItemObject;
class cShot;
struct cHitBox;

// One character effect, set up from its record for one variant. A running character
// effect starts as a copy of a slot.
class cCharaEffectSlot {
public:
    // Sets the slot up from record n of g_Database's character effects (variant 0) or
    // of its reversed copy (variant 1, whose start and end parameters are exchanged
    // in place first). Kinds outside 1..16 keep only the number and the record.
    void Init(int16_t nRecord, int nVariant);

    int32_t m_nNumber = 0;
    const cCharaEffectRecord* m_lpRecord = nullptr;
    int32_t m_nType = 0;  // 0 forward, 1 reversed, 2 forward then reversed
    int32_t m_nLoop = 0;
    int32_t m_bVariant = 0;
    int32_t m_nCounter = 0;
    int32_t m_nStart = 0;
    int32_t m_nEnd = 0;
    double m_dValue = 0;
    double m_dSpeed = 0;      // per frame
    double m_dTime = 0;       // the time mode's counter
    int32_t m_nDuration = 0;  // 1/10 s
    int32_t m_nPhase = 0;
    int32_t m_nToggle = 0;
};

// One screen effect, set up from its record for one variant.
class cScrEffectSlot {
public:
    // As cCharaEffectSlot::Init over the screen effects and their reversed copy.
    void Init(int16_t nRecord, int nVariant);

    int16_t m_nNumber = 0;  // 0: no effect
    const cScrEffectRecord* m_lpRecord = nullptr;
    int32_t m_nType = 0;
    int32_t m_nLoop = 0;
    int32_t m_bVariant = 0;
    int32_t m_nCounter = 0;
    double m_dValue = 0;
    double m_dOffset = 0;  // the shake offset
    double m_dSpeed = 0;
    int32_t m_nAux1 = 0;  // move x, wave phase, shake direction or blink counter
    int32_t m_nAux2 = 0;  // move y or blink shown flag
    int32_t m_bTimeMode = 0;
    double m_dTime = 0;
    int32_t m_nDuration = 0;
};

// The running character effect of a character: a copy of a slot that it then advances.
class cCharaEffectInstance : public cCharaEffectSlot {
public:
    // Loads slot n of the reversed array when nType is 1, else of the forward array;
    // nLoop not 0 repeats without end.
    void Start(int n, int nType, int nLoop);
    // Starts again from the slot of the variant now current (a back-and-forth effect
    // turns round first).
    void Restart();
    // Advances the value one frame; 1 when the effect has ended.
    int Step();
    // Copies the record and every interpolation field of the slot.
    void Load(const cCharaEffectSlot& slot);
    // No effect running.
    void Clear();
};

// One scroll axis of the play scene (the camera along x or y). The objects read it;
// the play scene sets it up per stage and moves it (objects/scroll_axis.cpp).
class cScrollAxis {
public:
    // Holds the position inside [m_nMin, m_nMax - m_nView], the lower limit winning.
    void Clamp();
    // One logic step of the automatic scroll, then Clamp.
    void Step();
    // On: scrolls by itself at nSpeed tenths of a dot per frame; off: stands.
    void SetAutoScroll(int bOn, int nSpeed);
    // The current range from stage cells nFrom..nTo, each side only when its switch is
    // on (else the full range's side).
    void SetLimits(int nFrom, int nTo, int bFrom, int bTo);

    double m_dPos = 0;       // view position in stage dots
    int32_t m_bClamped = 0;  // the position is held at a limit
    int32_t m_nAxis = 0;     // 0 horizontal, 1 vertical
    int32_t m_nView = 0;     // 640 or 480
    int32_t m_nMin = 0;      // current scroll range in dots
    int32_t m_nMax = 0;
    int32_t m_nRangeStart = 0;  // the full scroll range in dots: the stage's first cell
    int32_t m_nRangeEnd = 0;    // and the far edge of its last one (not below 0)
    int32_t m_nOrigin = 0;      // cell offset added to placement columns and rows
    int32_t m_nStageSize = 0;   // the extent objects are kept in: the stage's extra range + 640
    int32_t m_nCells = 0;       // map size in cells along the axis (stage size + 20)
    int32_t m_nPitch = 0;       // cells per map row (x: 1 << m_nShift; y: the rows)
    int32_t m_nShift = 0;       // horizontal axis: row shift of the block-map index
    double m_dSpeed = 0;        // automatic scroll speed per logic step
    int32_t m_bAuto = 0;
};

constexpr int kCharaGroups = 8;

// What the message command decides of a text window beyond its command.
struct cMessageShow {
    int32_t nFrames = 0;  // display time
    int32_t nOwnerId = 0;
    int32_t bPrevOpen = 0;
};

// The set-up of a picture instance.
struct cPictureShow {
    int32_t nPicture = 0;
    double x = 0, y = 0;  // stage position of the top-left corner
    int32_t w = 0, h = 0;
    int32_t nParam11 = 0;
    int32_t nParam6 = 0;
    int32_t nScale = 0;  // per cent
    int32_t nMode = 0;   // 0 until the key, 1 until the stage ends, 2 for nFrames
    int32_t nFrames = 0;
    int32_t bStop = 0;
    int32_t bHasId = 0;
    int32_t nId = 0;
};

// The running play scene as the objects see it. The words are set and read by flows,
// commands and the expression language; the operations create and change objects and
// blocks of the running stage. The play scene derives from it and installs itself in
// g_lpPlayScene (and as the block condition source) while a stage is played.
class cPlayServices : public cBlockConditionSource {
public:
    ~cPlayServices() override = default;

    // The hero of player 1 (element 0 of the player list), or null while there is none.
    virtual cChara* Hero() = 0;
    // The input state the hero reads (its m_lpInput), or null.
    virtual cInputState* HeroInput() = 0;
    // Appends a copy of the command to the hero's pending-command list, which the hero
    // runs after its flows.
    virtual void QueueHeroCommand(const cCommandDef& command) = 0;

    // 1 when the flow's start conditions hold for the owner (empty list, or latched
    // once held); sets the flow's latch when they hold.
    virtual int CheckFlowConditions(cFlow& flow, cChara& owner) = 0;
    // Whether the block-map cell stops an object of that pass value.
    virtual int CellStops(int32_t nCell, int32_t nPassValue) = 0;

    // Characters, items and blocks created, changed or removed at run time. The serial
    // counters numbering new characters and items are the scene's own.
    virtual void CreateCharacter(double x, double y, int nGroup, int nFacing, int nOwnerFacing,
                                 const cEdShot* lpShot, const cCharaDef* lpDef) = 0;
    virtual void CreateItem(double x, double y, int nOwnerFacing, const cEdShot* lpShot,
                            const cItemDef* lpDef) = 0;
    virtual void ChangeBlock(double x, double y, int nOwnerFacing, const cEdShot* lpShot,
                             const cBlockDef* lpDef) = 0;
    virtual int IsBlockedAt(cChara& chara) = 0;
    virtual void EraseCharacter(cChara& chara) = 0;
    virtual void CreateZoomSurfaces() = 0;
    // Applies a taken item to the hero (its trigger, pop-up, sound and command list);
    // 1 stage cleared, 2 the hero died, else 0.
    virtual int ApplyItemEffect(cItemObject& item, cChara& hero) = 0;
    // The character of that object id among the heroes, then the stage characters.
    virtual cChara* FindCharaById(int32_t nId) = 0;
    // Shows the hit effect of Effect entry nEffect where the hit box of the character hit
    // meets that of its attacker or shot, enlarged by nScale, in the scene's effect list.
    virtual void AddHitEffect(int32_t nEffect, const cHitBox& hit, const cHitBox& by, int nScale) = 0;
    // The pick-up pop-up of an item: a picture window of Picture entry nPicture at (x, y)
    // for 30 frames, owned by object nOwnerId, appended to the scene's message list.
    virtual void AddPicturePopup(int nPicture, int16_t x, int16_t y, int32_t nOwnerId) = 0;
    // Releases the shown pictures and their surfaces.
    virtual void ClearPictures() = 0;
    // Text windows and pictures by handle: a handle names one window or picture (with
    // its surface and load record) for as long as it is shown, whatever comes and goes
    // around it; 0 names none. Find gives the first one whose ID switch is set and
    // whose ID is nId. A window whose text (the command's, expanded as it asks) measures
    // as the window fits it. ShowMessage sets window hPlace up again in place (bReuse),
    // or replaces it at its place in the list, or appends a new window (hPlace 0), and
    // gives its handle. LoadPicture removes picture hPlace (if any), puts a new surface
    // and load record at its place (or at the end) and loads the file: the handle and
    // the picture's size, or 0 with the failed records taken out of both lists again.
    virtual int32_t FindMessage(int32_t nId) = 0;
    virtual int MessageFits(int32_t hWindow, const cCommandDef& cmd) = 0;
    virtual int32_t ShowMessage(int32_t hPlace, int bReuse, const cCommandDef& cmd,
                                const cMessageShow& show) = 0;
    virtual void RemoveMessage(int32_t hWindow) = 0;
    virtual int32_t FindPicture(int32_t nId) = 0;
    virtual int32_t LoadPicture(int32_t hPlace, const std::string& strFile, int bSystemMemory, int32_t* w,
                                int32_t* h) = 0;
    virtual void ShowPicture(int32_t hPicture, const cPictureShow& show) = 0;
    virtual void RemovePicture(int32_t hPicture) = 0;
    // The wait record of the display loop: kind, wait for the key, frame count and the
    // previous-window-open flag.
    virtual void SetWait(int nKind, int bWaitKey, int32_t nCount, int bPrevOpen) = 0;
    // Runs the effect-wait display loop on the pause thread and waits for it
    // (RunDisplayThread; bWake posts it WM_APP first).
    virtual void RunEffectWaitLoop(bool bWake) = 0;
    // Effects of the Effect database on the stage: all removed, or one added at the
    // stage position with its size (bStop: the game stops while it plays).
    virtual void ClearEffects() = 0;
    virtual void AddEffect(int32_t nEffect, double x, double y, int32_t w, int32_t h, int32_t bStop) = 0;
    // Starts screen effect n (variant mode, repeat) and gives the number then running.
    virtual int32_t StartScreenEffect(int16_t n, int nVariant, int nLoop) = 0;
    // Starts the colour effect from the command's eight parameters.
    virtual void StartColourEffect(const cCommandDef& cmd) = 0;
    // Stops the game for nFrames while the screen is drawn: a stop-game window for that
    // time, the effect-wait loop run on the pause thread (RunDisplayThread) and waited
    // for, then the window removed.
    virtual void RunGameWait(int32_t nFrames) = 0;
    // The shots and swords of the stage.
    virtual std::list<cShot>& ShotList() = 0;
    // Sound and music: system sound n, user sound n of the Sound database (0 plays
    // nothing), music of Bgm entry n.
    virtual void RequestSound(int n) = 0;
    virtual void RequestUserSound(int n) = 0;
    virtual int RequestBgm(int nBgm, int nValue) = 0;

    // The character, flow and command instance whose triggers, flows or commands run.
    cChara* m_lpActor = nullptr;
    cFlow* m_lpFlow = nullptr;
    cCommandInstance* m_lpInstance = nullptr;
    int32_t m_nEndRequest = 0;  // 1 the stage ends as cleared, 2 the hero dies
    int32_t m_bListMessageOpen = 0;
    int32_t m_bCheckStatus = 0;
    std::atomic<int32_t> m_bQuit{0};
    int32_t m_nStep = 0;  // 1..N within the frame
    int32_t m_nTime = 0;  // seconds left
    int32_t m_bNoTimeLimit = 0;
    std::vector<int32_t> m_vStageVar;
    int32_t m_nCharaSerial = 0;
    int32_t m_nItemSerial = 0;
    int32_t m_nShotSerial = 0;
    int32_t m_nBlockToggle = 0;  // advanced per toggling block summon
    int32_t m_nBlockToggleMark = 0;
    int32_t m_nNextStageKind = 0;
    std::string m_strNextStage;
    cScrollAxis m_ScrollX;
    cScrollAxis m_ScrollY;
    // The characters and the shots by hit group.
    std::vector<std::list<cChara*>> m_vCharaGroup = std::vector<std::list<cChara*>>(kCharaGroups);
    std::vector<std::list<cShot*>> m_vShotGroup = std::vector<std::list<cShot*>>(kCharaGroups);
};

// The running play scene; null while no stage is played.
extern cPlayServices* g_lpPlayScene;
// Frames per second of the stage in play.
extern int32_t g_nPlayFrameRate;
