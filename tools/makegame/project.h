// tools/makegame/project.h
// The project files of the bundled game, written with the player's own records into
// "default\": the settings, the world map, the databases, the common palette and the
// stages. Run with the game folder as the current folder.
#pragma once

#include <string>

#include "content/chara_def.h"
#include "content/command_def.h"
#include "content/flow_def.h"
#include "content/item_def.h"

// The common palette's entries, by what they are.
enum eBlockEntry {
    kBlockGround = 1,
    kBlockEarth,
    kBlockBrick,
    kBlockSpikes,
    kBlockSpring,
    kBlockGateOff,  // passable outline while the lever is up
    kBlockGateOn,   // solid once the lever was pulled (common variable 2 is 1)
    kBlockIce,
    kBlockStone,
    kBlockCastle,
    kBlockLava,
    kBlockEntryCount
};
enum eCharaEntry {
    kCharaHero = 1,
    kCharaWalker,
    kCharaHopper,
    kCharaFlyer,
    kCharaBoss,
    kCharaCarrier,
    kCharaVillager,
    kCharaTurret,
    kCharaAcrobat,  // only in the yard, whose kept play watches its timed animations
    kCharaEntryCount
};
enum eItemEntry { kItemCoin = 1, kItemHeart, kItemLife, kItemGoal, kItemGem, kItemLever, kItemEntryCount };

// The user sounds (Sound records) and tunes (Bgm records) by number.
enum eSoundRecord { kSoundJump = 1, kSoundCoin, kSoundShot, kSoundExplosion, kSoundSpring, kSoundRoar };
enum eBgmRecord { kBgmTitle = 1, kBgmMap, kBgmSelect, kBgmOption, kBgmField, kBgmCastle, kBgmFanfare };
// Database records the commands name.
enum {
    kPictureSign = 1,
    kPictureEnd = 2,
    kScrEffectShake = 1,
    kScrEffectFlash = 2,
    kCharaEffectBlink = 1,
    kCharaEffectBurst = 2,
    kAnimeSway = 1,
    kAnimeCrouch = 2
};

// Common variables the content uses.
enum { kVarGems = 1, kVarLever = 2 };
// Stage variables: 1 once the boss was defeated.
enum { kStageVarBossDown = 1 };

// Writes default\ under the current folder. False at the first file that fails.
bool WriteProjectFiles();
// The stages (stages.cpp), written once the databases and the common palette are in
// place in g_Database and g_CommonPalette.
bool WriteStages();

// Builders shared by the palette and the stages.
cCommandDef Command(int type, std::initializer_list<int32_t> params = {});
cCommandDef SystemCommand(int type, std::initializer_list<int32_t> params = {});
// A movement command of the given kind with direction, speed (tenths of a dot per
// frame) and duration (tenths of a second).
cCommandDef MoveCommand(int type, int direction, int speed, int tenths);
cFlowDef Flow(int trigger, std::vector<cCommandDef> commands);
// The flow the castle's hero clears the stage by, once the boss's defeat has shown.
cFlowDef ClearAfterBossFlow();
// The one flow of the hero of the story's end: the end's words and picture, then the
// clear that brings the map back.
cFlowDef EndingFlow();
