// tools/makegame/project.cpp
#include "tools/makegame/project.h"

#include <cstdio>
#include <filesystem>

#include "content/database.h"
#include "content/palette.h"
#include "content/record_file.h"
#include "content/record_list.h"
#include "records/system_data.h"
#include "records/world_map.h"
#include "tools/makegame/audio.h"
#include "tools/makegame/canvas.h"
#include "tools/makegame/pictures.h"

namespace {

// Character command kinds and system command kinds the content uses.
enum {
    kCmdWait = 1,
    kCmdStraight = 2,
    kCmdWalk = 3,
    kCmdJump = 10,
    kCmdShot = 11,
    kCmdFlowOperation = 16,
    kCmdStageClear = 17,
    kCmdMessage = 19,
    kCmdVanish = 24,
    kCmdCharaEffect = 30,
    kCmdScrEffect = 31,
    kCmdPicture = 32,
    kCmdSound = 35,
    kCmdCode = 37,
    kSysStageClear = 2,
    kSysScrEffect = 16,
    kSysSound = 20,
    kSysCode = 22,
};

// A text for the game's fonts, which give every character a cell of 16 dots: the
// letters, digits and marks as full-width characters (CP932), so they sit as close
// as any other; line breaks stay.
std::string FullWidth(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch >= 'A' && ch <= 'Z') {
            out += '\x82';
            out += static_cast<char>(0x60 + (ch - 'A'));
        } else if (ch >= '0' && ch <= '9') {
            out += '\x82';
            out += static_cast<char>(0x4F + (ch - '0'));
        } else if (ch == ' ') {
            out += "\x81\x40";
        } else if (ch == '!') {
            out += "\x81\x49";
        } else if (ch == '.') {
            out += "\x81\x44";
        } else {
            out += ch;
        }
    }
    return out;
}

// A message command shown for a time in a framed window (parameter 14), kept inside
// the screen: position 0 the screen centre, 1 above the character itself.
cCommandDef MessageCommand(const char* text, int position, int offsetY, int tenths) {
    cCommandDef message = Command(kCmdMessage);
    message.m_strText = FullWidth(text);
    message.m_vParam[0] = position;
    message.m_vParam[4] = offsetY;
    message.m_vParam[5] = 1;  // kept inside the screen
    message.m_vParam[6] = 2;  // shown for a time
    message.m_vParam[7] = tenths;
    message.m_vParam[14] = 1;  // in a framed window
    return message;
}

cCommandDef WaitCommand(int tenths) {
    cCommandDef c = Command(kCmdWait);
    c.m_nDuration = static_cast<int16_t>(tenths);
    return c;
}

cCharaDef Character(const char* name, int graphic) {
    cCharaDef c;
    c.m_strName = name;
    c.m_nGraphic = static_cast<int16_t>(graphic);
    c.m_byGraphicKind = 1;
    return c;
}

// A flow started while a key pattern is held: slot (1 left, 2 right, 11.. buttons).
cFlowDef KeyFlow(int slot, bool bRepeat, std::vector<cCommandDef> commands) {
    cFlowDef f = Flow(0, std::move(commands));
    cKeyConditionDef key;
    key.m_vKey.assign(19, 0);
    key.m_vKey[slot] = 1;
    key.m_bAnyLength = 1;
    key.m_nMaxFrames = 9999;
    f.m_vKeyCondition.push_back(key);
    f.m_bKeyRepeat = bRepeat ? 1 : 0;
    return f;
}

cConditionDef StandingCondition() {
    cConditionDef c;
    c.m_byKind = 6;
    c.m_byStatus = 2;  // standing on a block
    c.m_byCompare = 0;
    return c;
}

cCommandDef ShotCommand(int count, int formation, int spread, int graphic, int speed, int power, int tenths) {
    cCommandDef c = Command(kCmdShot);
    c.CreateShot();
    cEdShot& s = *c.m_spShot;
    s.m_byCount = static_cast<int8_t>(count);
    s.m_byFormation = static_cast<int8_t>(formation);
    s.m_nFormationParam[0] = static_cast<int16_t>(spread);
    s.m_nGraphic = static_cast<int16_t>(graphic);
    s.m_nSpeed = static_cast<int16_t>(speed);
    s.m_nPower = power;
    s.m_bTimeLimit = 1;
    s.m_nLifetime = 30;
    s.m_bVanishOnHit = 1;
    c.m_nDuration = static_cast<int16_t>(tenths);
    c.m_nSound = kSoundShot;
    return c;
}

// The hero: walks on the arrows, jumps on button 1 and throws a ball on button 2.
cCharaDef Hero() {
    cCharaDef h = Character("HERO", 1);
    h.m_byControl = 0;
    h.m_chHitGroup = 0;
    h.m_nMaxHp = 3;
    h.m_nPower = 1;
    h.m_bFacingFixed = 0;
    h.m_byFacing = 1;
    // Drawn in the layer after the other characters' (3): the hero stays in sight in
    // front of whatever it meets, the boss it fights too. Items (6) stay in front.
    h.m_chZ = 4;
    h.m_vFlow.push_back(KeyFlow(2, true, {MoveCommand(kCmdStraight, 3, 30, 1)}));
    h.m_vFlow.push_back(KeyFlow(1, true, {MoveCommand(kCmdStraight, 2, 30, 1)}));
    cCommandDef jump = Command(kCmdJump, {1, 0, 7, 0, 3});
    jump.m_nSound = kSoundJump;
    cFlowDef jumpFlow = KeyFlow(11, false, {jump});
    jumpFlow.m_vCondition.push_back(StandingCondition());
    h.m_vFlow.push_back(jumpFlow);
    // The ball falls on its trajectory.
    cCommandDef ball = ShotCommand(1, 0, 0, 1, 60, 1, 1);
    ball.m_spShot->m_byTrajectory = 9;
    h.m_vFlow.push_back(KeyFlow(12, false, {ball}));
    return h;
}

// A walker turns back at walls and edges.
cCharaDef Walker() {
    cCharaDef c = Character("WALKER", 2);
    c.m_nMaxHp = 1;
    c.m_nPower = 1;
    c.m_nScore = 100;
    c.m_bFacingFixed = 0;
    c.m_vFlow.push_back(Flow(0, {MoveCommand(kCmdWalk, 0, 10, 30)}));
    return c;
}

// A hopper jumps on a trajectory toward its facing.
cCharaDef Hopper() {
    cCharaDef c = Character("HOPPER", 3);
    c.m_nMaxHp = 2;
    c.m_nPower = 1;
    c.m_nScore = 200;
    c.m_bFacingFixed = 0;
    cFlowDef f =
        Flow(0, {Command(kCmdJump, {0, 0, 4, 0, 0}), MoveCommand(kCmdWalk, 0, 15, 5), Command(kCmdWait)});
    f.m_vCommand.back().m_nDuration = 8;
    c.m_vFlow.push_back(f);
    return c;
}

// A flyer circles.
cCharaDef Flyer() {
    cCharaDef c = Character("FLYER", 4);
    c.m_nMaxHp = 1;
    c.m_nPower = 1;
    c.m_nScore = 150;
    c.m_byFlying = 1;
    cCommandDef circle = MoveCommand(4, 0, 20, 40);
    circle.m_spMove->m_nRadius = 4;
    c.m_vFlow.push_back(Flow(0, {circle}));
    return c;
}

// The boss: walks, fires fans of three, roars. Its defeat bursts it apart and marks
// the stage variable that the castle's hero waits for to clear the stage: a clear in
// the defeat's own step would end the stage before the boss is marked as defeated, and
// it would stand whole through the clear. The death flow's commands run without
// waiting, since a defeated character runs them once.
cCharaDef Boss() {
    cCharaDef c = Character("BOSS", 5);
    c.m_nMaxHp = 8;
    c.m_nPower = 1;
    c.m_nScore = 1000;
    c.m_chScale = 2;
    c.m_bFacingFixed = 0;
    c.m_nDeathEffect = kCharaEffectBurst;
    cCommandDef roar = Command(kCmdSound, {kSoundRoar});
    c.m_vFlow.push_back(Flow(0, {MoveCommand(kCmdWalk, 0, 15, 20), ShotCommand(3, 2, 30, 2, 40, 1, 1), roar,
                                 Command(kCmdCharaEffect, {kCharaEffectBlink, 0, 0}), Command(kCmdWait)}));
    c.m_vFlow.back().m_vCommand.back().m_nDuration = 10;
    cCommandDef sound = Command(kCmdSound, {kSoundExplosion});
    cCommandDef shake = Command(kCmdScrEffect, {kScrEffectShake, 0, 0});
    // Four and a half seconds, high above the centre: the line stays through the wait
    // for the clear, and the clear's banner and its results panel take the middle of
    // the screen while it shows.
    const cCommandDef message = MessageCommand("THE CASTLE IS FREE!", 0, -120, 45);
    // The fans still flying are gone with it: nothing hurts the hero while it waits.
    const cCommandDef calm = Command(kCmdVanish, {1, 1, 1});  // shots, of the enemies' group, everywhere
    cCommandDef mark = Command(kCmdCode);
    mark.m_strText = "S" + std::to_string(kStageVarBossDown) + " = 1";
    cFlowDef death = Flow(3, {sound, shake, message, calm, mark});
    for (cCommandDef& cmd : death.m_vCommand) cmd.m_bNoWait = 1;
    c.m_vFlow.push_back(death);
    return c;
}

// The carrier: a block character that rides left and right.
cCharaDef Carrier() {
    cCharaDef c = Character("CARRIER", 6);
    c.m_bBlockChara = 1;
    c.m_byFlying = 1;
    c.m_byInvincible = 2;
    c.m_nPower = 0;
    // Eleven blocks left in two seconds, then back: placed at the far end of a
    // crossing, it starts as it comes into view and so comes to meet the hero.
    c.m_vFlow.push_back(
        Flow(0, {MoveCommand(kCmdStraight, 2, 30, 20), MoveCommand(kCmdStraight, 3, 30, 20)}));
    return c;
}

// The villager: a message window and a picture when the hero comes near, once.
cCharaDef Villager() {
    cCharaDef c = Character("VILLAGER", 7);
    c.m_byInvincible = 2;
    c.m_chHitGroup = 0;  // on the hero's side
    c.m_nPower = 0;
    // Three seconds above itself, clear of its head.
    const cCommandDef message = MessageCommand("HELLO!\nWALK RIGHT\nTO THE STAR.", 1, -4, 30);
    cCommandDef picture = Command(kCmdPicture);
    picture.m_vParam[0] = kPictureSign;
    picture.m_vParam[1] = 0;    // screen centre
    picture.m_vParam[7] = 100;  // natural size
    picture.m_vParam[8] = 2;    // for a time: two seconds
    picture.m_vParam[9] = 20;
    // The flow is offered every step and its condition stays met once the hero came
    // near: it ends by stopping itself for good, so it runs once.
    const cCommandDef stopForGood = Command(kCmdFlowOperation, {5, 0});  // stop for good, this flow
    cFlowDef f = Flow(0, {message, picture, Command(kCmdSound, {kSoundCoin}), stopForGood});
    cConditionDef near;
    near.m_byKind = 7;
    near.m_byTarget = 0;
    near.m_nValue = 6;
    near.m_byShape = 6;
    f.m_vCondition.push_back(near);
    f.m_bConditionLatch = 1;
    c.m_vFlow.push_back(f);
    return c;
}

// The turret fires a fan of shots at the hero every two seconds.
cCharaDef Turret() {
    cCharaDef c = Character("TURRET", 8);
    c.m_nMaxHp = 3;
    c.m_nScore = 300;
    cCommandDef wait = Command(kCmdWait);
    wait.m_nDuration = 20;
    // Three shots in a fan, aimed at the hero.
    cCommandDef fan = ShotCommand(3, 2, 20, 3, 30, 1, 1);
    fan.m_spShot->m_byTrajectory = 1;
    c.m_vFlow.push_back(Flow(0, {fan, wait}));
    return c;
}

// The acrobat, harmless on the hero's side, sways as it walks and crouches before it
// leaps: each animation leads its command by several frames, taken from the commands
// before it (the sway's lead only in part, so it starts with the flow, cut).
cCharaDef Acrobat() {
    cCharaDef c = Character("ACROBAT", 9);
    c.m_byInvincible = 2;
    c.m_chHitGroup = 0;
    c.m_nPower = 0;
    c.m_bFacingFixed = 0;
    cCommandDef sway = MoveCommand(kCmdWalk, 0, 10, 5);
    sway.m_nAnime = kAnimeSway;
    cCommandDef leap = Command(kCmdJump, {0, 0, 4, 0, 0});
    leap.m_nAnime = kAnimeCrouch;
    c.m_vFlow.push_back(Flow(0, {WaitCommand(1), sway, WaitCommand(2), leap}));
    return c;
}

cBlockDef Block(const char* name, int graphic, int collision) {
    cBlockDef b;
    b.m_strName = name;
    b.m_nGraphic = static_cast<int16_t>(graphic);
    b.m_byCollision = static_cast<uint8_t>(collision);
    return b;
}

cItemDef Item(const char* name, int graphic, std::vector<cCommandDef> commands) {
    cItemDef i;
    i.m_strName = name;
    i.m_nGraphic = static_cast<int16_t>(graphic);
    i.m_byGraphicKind = 2;
    i.m_vCommand = std::move(commands);
    return i;
}

cCommandDef CodeCommand(const char* code) {
    cCommandDef c = SystemCommand(kSysCode);
    c.m_strText = code;
    return c;
}

void BuildCommonPalette(cPalette& p) {
    p.SetDefaults();
    p.m_vBlock.resize(1);
    p.m_vBlock.push_back(Block("GROUND", 1, 1));
    p.m_vBlock.push_back(Block("EARTH", 2, 1));
    p.m_vBlock.push_back(Block("BRICK", 3, 1));
    p.m_vBlock.push_back(Block("SPIKES", 4, 2));
    cBlockDef spring = Block("SPRING", 5, 1);
    spring.m_byFootEffect = 1;
    spring.m_nFootValue = 12;
    p.m_vBlock.push_back(spring);
    cBlockDef gateOff = Block("GATE OFF", 6, 0);
    p.m_vBlock.push_back(gateOff);
    cBlockDef gateOn = Block("GATE ON", 7, 1);
    cConditionDef pulled;
    pulled.m_byKind = 1;
    pulled.m_nVarIndex = kVarLever;
    pulled.m_nValue = 1;
    pulled.m_byCompare = 0;
    gateOn.m_vCondition.push_back(pulled);
    gateOn.m_bConditionLatch = 1;
    p.m_vBlock.push_back(gateOn);
    cBlockDef ice = Block("ICE", 8, 1);
    ice.m_byFootEffect = 3;
    ice.m_nFootValue = 150;
    p.m_vBlock.push_back(ice);
    p.m_vBlock.push_back(Block("STONE", 9, 1));
    p.m_vBlock.push_back(Block("CASTLE", 10, 1));
    p.m_vBlock.push_back(Block("LAVA", 11, 2));

    p.m_vChara.resize(1);
    for (const cCharaDef& c :
         {Hero(), Walker(), Hopper(), Flyer(), Boss(), Carrier(), Villager(), Turret(), Acrobat()})
        p.m_vChara.push_back(c);

    p.m_vItem.resize(1);
    cItemDef coin = Item("COIN", 1, {CodeCommand("sys.score = sys.score + 10")});
    coin.m_nSound = kSoundCoin;
    p.m_vItem.push_back(coin);
    p.m_vItem.push_back(Item("HEART", 2, {CodeCommand("my.hp = my.hp + 1")}));
    p.m_vItem.push_back(Item("1UP", 3, {CodeCommand("sys.life = sys.life + 1")}));
    cCommandDef clear = SystemCommand(kSysStageClear);
    clear.m_vParam[0] = 0;  // the next stage
    p.m_vItem.push_back(Item("GOAL", 4, {SystemCommand(kSysSound, {kSoundCoin}), clear}));
    cItemDef gem =
        Item("GEM", 5, {CodeCommand("C1 = C1 + 1"), SystemCommand(kSysScrEffect, {kScrEffectFlash, 0, 0})});
    gem.m_nSound = kSoundCoin;
    p.m_vItem.push_back(gem);
    cItemDef lever = Item("LEVER", 6, {CodeCommand("C2 = 1"), SystemCommand(kSysSound, {kSoundSpring})});
    p.m_vItem.push_back(lever);
}

void BuildSystemData(cSystemData& s) {
    s.SetDefaults();
    s.m_strTitle = "PIXEL QUEST";
    s.m_bPictureTitleMenu = 1;
    s.m_nStageCount = 3;
    s.m_bAllStagesOpen = 0;
    s.m_nColourMode = 1;
    s.m_byTransR = 255;
    s.m_byTransG = 0;
    s.m_byTransB = 255;
    s.m_bExtraLife = 1;
    s.m_nExtraLifeScore = 1000;
    // Rankings on for the story (modes 0 and 1) and the challenge (mode 2).
    for (int mode = 0; mode < 4; ++mode) {
        cRankingModeRecord& r = s.m_vecRankingGenre[mode];
        r.m_bEnabled = mode < 3 ? 1 : 0;
        r.m_vecGenre.assign(5, mode < 3 ? 1 : 0);
    }
    // The option words stand beside the items they name: colour table, music,
    // sound-effect volume, ranking entry, ranking name, back.
    const char* const options[6] = {"\x83\x4A\x83\x89\x81\x5B",  // カラー
                                    "BGM",
                                    "SE",
                                    "\x83\x89\x83\x93\x83\x4C\x83\x93\x83\x4F\x93\x6F\x98\x5E",
                                    "\x83\x89\x83\x93\x83\x4C\x83\x93\x83\x4F\x93\x6F\x98\x5E\x96\xBC",
                                    "\x82\xE0\x82\xC7\x82\xE9"};
    for (int i = 0; i < 6; ++i) {
        s.m_vecOptionMenu[i].m_strText = options[i];
        s.m_vecOptionMenu[i].m_bEnabled = 1;
    }
    std::vector<cSoundFile> sounds = SystemSounds();
    for (size_t i = 0; i < sounds.size() && i < s.m_vecSystemSound.size(); ++i)
        s.m_vecSystemSound[i] = sounds[i].strPath;
    s.m_vecSceneBgm = {kBgmTitle, kBgmMap, kBgmSelect, kBgmOption};
    s.m_vecSceneBgmLoop = {1, 1, 1, 1};
    for (cIniKeyItem& key : s.m_vecIniKey)
        if (key.m_strKey == "WindowMode")
            key.m_nValue = 1;
        else if (key.m_strKey == "ShowFps")
            key.m_nValue = 0;
}

cWorldMapEntry Entry(int kind, int icon, const char* title, const char* stage, int clearSwitch) {
    cWorldMapEntry e;
    e.m_nKind = kind;
    e.m_nIcon = icon;
    e.m_strTitle = title;
    e.m_strStage = stage;
    e.m_nClearSwitch = clearSwitch;
    e.m_bReplayable = 1;
    return e;
}

cWorldMapEvent Event(int x, int y, const char* name, std::vector<cWorldMapEntry> entries) {
    cWorldMapEvent e;
    e.m_nX = x;
    e.m_nY = y;
    e.m_strName = name;
    e.m_vecEntry = std::move(entries);
    return e;
}

// Water around an island; a road from the start (9, 7) east to the castle. The
// scene shows the 20 x 15 cells around the walker from 9 cells left of it, so the
// island lies far enough inside the sea that the view never leaves the map.
void BuildWorldMap(cWorldMap& m) {
    m.SetDefaults();
    m.SetSize(kWorldMapWidth, kWorldMapHeight);
    m.m_strName = "PIXEL ISLAND";
    m.m_nStartX = 9;
    m.m_nStartY = 7;
    m.m_bPicture = 1;
    m.m_strPicture = "bmp\\WorldBack.bmp";
    const char* const names[10] = {"WATER", "MOUNTAIN", "FOREST", "ROCK", "WALL",
                                   "GRASS", "ROAD",     "BRIDGE", "SAND", "FLOOR"};
    for (int i = 0; i < 10; ++i) m.m_vecChip[i].m_strName = names[i];
    const auto set = [&](int x, int y, int chip) { m.m_vecCell[m.CellIndex(x, y)] = chip; };
    for (int y = 4; y <= 10; ++y)
        for (int x = 8; x <= 23; ++x) set(x, y, 5);
    for (int x = 8; x <= 23; ++x) set(x, 4, 1);
    for (int x = 12; x <= 14; ++x) set(x, 9, 2);
    for (int x = 9; x <= 22; ++x) set(x, 7, 6);
    for (int y = 5; y <= 9; ++y) set(16, y, 0);  // the river
    set(16, 7, 7);                               // its bridge
    for (int y = 5; y <= 9; ++y) set(19, y, 4);  // the castle wall
    set(19, 7, 9);
    // The road cells off the straight line are blocked by rock, and so is the grass
    // past either end: the walker follows the road.
    for (int x = 8; x <= 23; ++x) {
        if (x == 16 || x == 19) continue;
        set(x, 6, 3);
        set(x, 8, 3);
    }
    set(8, 7, 3);
    set(23, 7, 3);
    m.m_vecEvent.clear();
    cWorldMapEntry s01 = Entry(0, 0, "FIELD", "data\\stg4\\s01-1.stg4", 1);
    m.m_vecEvent.push_back(Event(11, 7, "FIELD", {s01}));
    // The bridge is a wall until the field is cleared (switch 1), then a road.
    cWorldMapEntry road = Entry(1, 3, "BRIDGE", "", 0);
    road.m_nNeedSwitch = 1;
    road.m_bPassable = 1;
    cWorldMapEntry wall = Entry(2, 3, "BRIDGE", "", 0);
    m.m_vecEvent.push_back(Event(16, 7, "BRIDGE", {road, wall}));
    // The cave lies behind the bridge's switch.
    cWorldMapEntry s02 = Entry(0, 0, "CAVE", "data\\stg4\\s02-1.stg4", 2);
    s02.m_nNeedSwitch = 1;
    m.m_vecEvent.push_back(Event(18, 7, "CAVE", {s02}));
    // The castle opens at the score total its board on the map names (the closed gate
    // is a wall until then). Its clear brings the map back, which saves the game when
    // auto-save is on; there the story's end (switch 4) starts by itself on the castle's
    // cell, as an entry that is not passable does, and its clear brings the map back
    // again, saved once more. From then on the first entry applies: the castle, cleared,
    // which may be played again without the end following.
    cWorldMapEntry castle = Entry(0, 1, "CASTLE", "data\\stg4\\s03-1.stg4", 3);
    castle.m_nNeedTotal = kCastleNeedTotal;
    cWorldMapEntry castleAfterTheEnd = castle;
    castleAfterTheEnd.m_nNeedSwitch = 4;
    cWorldMapEntry ending = Entry(0, 4, "THE END", "data\\stg4\\e01-1.stg4", 4);
    ending.m_nNeedSwitch = 3;
    cWorldMapEntry gate = Entry(2, 1, "CASTLE", "", 0);
    m.m_vecEvent.push_back(Event(21, 7, "CASTLE", {castleAfterTheEnd, ending, castle, gate}));
}

cAnimeFrame AnimeFrame(int pattern, int tenths, int lock) {
    cAnimeFrame f;
    f.m_nPattern = pattern;
    f.m_nWait = tenths;
    f.m_bLock = lock;
    return f;
}

template <class T>
bool SaveList(const char* path, std::vector<T>& list) {
    FILE* f = RecordFileOpenWrite(path);
    if (!f) return false;
    if (!WriteRecordList(list, f)) {
        RecordFileDiscard(f);
        return false;
    }
    return RecordFileClose(f);
}

void BuildDatabase(cDatabase& d) {
    d.SetDefaults();
    d.m_vCharaEffect.resize(3);
    d.m_vCharaEffect[1].m_strName = "BLINK";
    d.m_vCharaEffect[1].m_nKind = 6;  // blinking every two frames for a second
    d.m_vCharaEffect[1].m_anParam[0] = 10;
    d.m_vCharaEffect[1].m_anParam[1] = 2;
    d.m_vCharaEffect[2].m_strName = "BURST";
    d.m_vCharaEffect[2].m_nKind = 1;  // the quarters flying 24 dots apart in eight tenths
    d.m_vCharaEffect[2].m_anParam[0] = 8;
    d.m_vCharaEffect[2].m_anParam[1] = 0;
    d.m_vCharaEffect[2].m_anParam[2] = 24;
    d.m_vScrEffect.resize(3);
    d.m_vScrEffect[1].m_strName = "SHAKE";
    d.m_vScrEffect[1].m_nKind = 2;  // a sideways shake of 8 dots, 6 times in a second
    d.m_vScrEffect[1].m_anParam[0] = 10;
    d.m_vScrEffect[1].m_anParam[1] = 8;
    d.m_vScrEffect[1].m_anParam[2] = 6;
    d.m_vScrEffect[2].m_strName = "FLASH";
    d.m_vScrEffect[2].m_nKind = 8;  // a flash every 4 frames for half a second
    d.m_vScrEffect[2].m_anParam[0] = 5;
    d.m_vScrEffect[2].m_anParam[1] = 4;
    // The acrobat's animations, in cells of its row: the frames before the locked one
    // lead the command (the sway two tenths, the crouch four), the locked one holds
    // while it runs.
    d.m_vAnime.resize(3);
    d.m_vAnime[kAnimeSway].m_strName = "SWAY";
    d.m_vAnime[kAnimeSway].m_vFrame = {AnimeFrame(1, 1, 0), AnimeFrame(0, 1, 0), AnimeFrame(1, 1, 1)};
    d.m_vAnime[kAnimeCrouch].m_strName = "CROUCH";
    d.m_vAnime[kAnimeCrouch].m_vFrame = {AnimeFrame(1, 3, 0), AnimeFrame(0, 1, 1)};
    d.m_vPicture.resize(3);
    d.m_vPicture[kPictureSign].m_strName = "SIGN";
    d.m_vPicture[kPictureSign].m_strFile = "bmp\\picture\\Sign.bmp";
    d.m_vPicture[kPictureEnd].m_strName = "END";
    d.m_vPicture[kPictureEnd].m_strFile = "bmp\\picture\\End.bmp";
    const std::vector<cSoundFile> sounds = UserSounds();
    d.m_vSound.resize(1 + sounds.size());
    for (size_t i = 0; i < sounds.size(); ++i) {
        d.m_vSound[i + 1].m_strName = sounds[i].strPath.substr(5, sounds[i].strPath.size() - 9);
        d.m_vSound[i + 1].m_strFile = sounds[i].strPath;
    }
    const std::vector<cTuneFile> tunes = Tunes();
    d.m_vBgm.resize(1 + tunes.size());
    for (size_t i = 0; i < tunes.size(); ++i) {
        d.m_vBgm[i + 1].m_strName = tunes[i].strName;
        d.m_vBgm[i + 1].m_strFile = tunes[i].strPath;
    }
}

}  // namespace

cCommandDef Command(int type, std::initializer_list<int32_t> params) {
    cCommandDef c;
    c.m_byType = static_cast<int8_t>(type);
    c.m_vParam.assign(static_cast<size_t>(std::max(0, CommandParamCount(0, c.m_byType))), 0);
    size_t i = 0;
    for (int32_t p : params)
        if (i < c.m_vParam.size()) c.m_vParam[i++] = p;
    c.EnsureParamRecords(false);
    return c;
}

cCommandDef SystemCommand(int type, std::initializer_list<int32_t> params) {
    cCommandDef c;
    c.m_bSystemCommand = 1;
    c.m_byType = static_cast<int8_t>(type);
    c.m_vParam.assign(static_cast<size_t>(std::max(0, CommandParamCount(1, c.m_byType))), 0);
    size_t i = 0;
    for (int32_t p : params)
        if (i < c.m_vParam.size()) c.m_vParam[i++] = p;
    c.EnsureParamRecords(false);
    return c;
}

cCommandDef MoveCommand(int type, int direction, int speed, int tenths) {
    cCommandDef c = Command(type);
    if (!c.m_spMove) c.CreateMove();
    c.m_spMove->m_byDirection = static_cast<int8_t>(direction);
    c.m_spMove->m_nSpeed = static_cast<int16_t>(speed);
    c.m_nDuration = static_cast<int16_t>(tenths);
    return c;
}

cFlowDef Flow(int trigger, std::vector<cCommandDef> commands) {
    cFlowDef f;
    f.m_byTrigger = static_cast<int8_t>(trigger);
    f.m_vCommand = std::move(commands);
    return f;
}

cFlowDef ClearAfterBossFlow() {
    // The burst lasts eight tenths; the clear follows once it is over, so the boss is
    // gone when the clear's banner shows.
    cCommandDef wait = Command(kCmdWait);
    wait.m_nDuration = 12;
    cFlowDef f = Flow(0, {wait, Command(kCmdStageClear, {0})});  // on to the next stage (none: the map)
    cConditionDef down;
    down.m_byKind = 2;  // a stage variable
    down.m_nVarIndex = kStageVarBossDown;
    down.m_nValue = 1;
    down.m_byCompare = 0;
    f.m_vCondition.push_back(down);
    return f;
}

cFlowDef EndingFlow() {
    // A second after the fade-in the line above the hero, for three seconds; then the
    // end's picture, kept until the stage ends, and under it the last line, which holds
    // the game until the decide button; the clear follows, and the stage moves on from
    // it by itself.
    const cCommandDef line = MessageCommand("PEACE HAS COME BACK\nTO PIXEL ISLAND.", 1, -4, 30);
    cCommandDef picture = Command(kCmdPicture);
    picture.m_vParam[0] = kPictureEnd;
    picture.m_vParam[1] = 0;     // screen centre
    picture.m_vParam[5] = -110;  // in the sky, clear of the castle
    picture.m_vParam[7] = 100;   // natural size
    picture.m_vParam[8] = 1;     // until the stage ends
    cCommandDef thanks = MessageCommand("THANK YOU FOR PLAYING!", 0, -10, 0);
    thanks.m_vParam[6] = 0;  // until the decide button
    thanks.m_vParam[8] = 1;  // the game waits for it
    return Flow(0, {WaitCommand(10), line, WaitCommand(32), picture, WaitCommand(10), thanks,
                    Command(kCmdStageClear, {0})});
}

bool WriteProjectFiles() {
    namespace fs = std::filesystem;
    for (const char* dir : {"default", "default/database", "default/stg4"}) fs::create_directories(dir);
    // The databases first: commands, palettes and stages are normalised against them.
    BuildDatabase(g_Database);
    const char* const names[kDatabaseFileCount] = {"AnimeSet", "Anime",       "Bmp_CharaExc", "SwordType",
                                                   "Effect",   "CharaEffect", "ScrEffect",    "Picture",
                                                   "Sound",    "Bgm"};
    const auto path = [&](int i) { return std::string("default\\database\\") + names[i] + ".dat"; };
    cDatabase& d = g_Database;
    if (!SaveList(path(0).c_str(), d.m_vAnimeSet) || !SaveList(path(1).c_str(), d.m_vAnime) ||
        !SaveList(path(2).c_str(), d.m_vBmpCharaExc) || !SaveList(path(3).c_str(), d.m_vSwordType) ||
        !SaveList(path(4).c_str(), d.m_vEffect) || !SaveList(path(5).c_str(), d.m_vCharaEffect) ||
        !SaveList(path(6).c_str(), d.m_vScrEffect) || !SaveList(path(7).c_str(), d.m_vPicture) ||
        !SaveList(path(8).c_str(), d.m_vSound) || !SaveList(path(9).c_str(), d.m_vBgm))
        return false;
    cSystemData system;
    BuildSystemData(system);
    if (!system.Save("default\\System.dat")) return false;
    g_SystemData = system;
    cWorldMap map;
    BuildWorldMap(map);
    if (!map.Save("default\\WorldMap.dat")) return false;
    BuildCommonPalette(g_CommonPalette);
    if (!g_CommonPalette.Save("default\\CommonPalette.cplt4")) return false;
    return WriteStages();
}
