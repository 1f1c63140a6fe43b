// content/ed_shot.cpp
#include "content/ed_shot.h"

#include "content/database.h"
#include "content/record_context.h"

// clang-format off
const cParamDesc ShotFormationParamTable[kShotFormationCount * kShotParamsPerKind] = {
    // 0 直進A
    {"\x8A\xD4\x8A\x75(hbl)", 0, 40, 0}, {"", 0, 0, 0}, {"", 0, 0, 0},  // 間隔(hbl)
    // 1 直進B
    {"\x8A\xD4\x8A\x75(hbl)", 0, 40, 0}, {"", 0, 0, 0}, {"", 0, 0, 0},  // 間隔(hbl)
    // 2 拡散
    {"\x8A\x70\x93\x78", 0, 180, 30}, {"", 0, 0, 0}, {"", 0, 0, 0},  // 角度
    // 3 落雷
    {"\x8A\xD4\x8A\x75(hbl)", 0, 40, 0},              // 間隔(hbl)
    {"\x97\xF1\x82\xCC\x90\x94", 1, 50, 1},           // 列の数
    {"\x97\xF1\x82\xCC\x8A\xD4\x8A\x75(hbl)", 0, 40, 0},  // 列の間隔(hbl)
    // 4 爆発
    {"", 0, 0, 0}, {"", 0, 0, 0}, {"", 0, 0, 0},
    // 5 包囲
    {"\x8B\x97\x97\xA3(hbl)", 0, 40, 6}, {"", 0, 0, 0}, {"", 0, 0, 0},  // 距離(hbl)
};

// Each code takes three consecutive entries, so entry k of code t sits at t x 3 + k: the start
// angle of code 8 (k = 2) is entry 26. The blank entries hold the places of unused parameters;
// dropping one would shift the entries of the codes after it. A new code needs its three entries
// here, a name in ShotTrajectoryNames and a larger kShotTrajectoryCount, since entries left out at
// the end would have a null name instead of "".
const cParamDesc ShotTrajectoryParamTable[kShotTrajectoryCount * kShotParamsPerKind] = {
    // 0 直進
    {"", 0, 0, 0}, {"", 0, 0, 0}, {"", 0, 0, 0},
    // 1 主人公を狙う
    {"\x8B\x4F\x93\xB9\x95\xCF\x8D\x58(hbl)", 0, 40, 0}, {"", 0, 0, 0}, {"", 0, 0, 0},  // 軌道変更(hbl)
    // 2 近いキャラを狙う
    {"\x8B\x4F\x93\xB9\x95\xCF\x8D\x58(hbl)", 0, 40, 0},  // 軌道変更(hbl)
    {"\x91\xCE\x8F\xDB\x90\xA8\x97\xCD", 0, 7, 0}, {"", 0, 0, 0},    // 対象勢力
    // 3 ターゲットを狙う
    {"\x8B\x4F\x93\xB9\x95\xCF\x8D\x58(hbl)", 0, 40, 0}, {"", 0, 0, 0}, {"", 0, 0, 0},  // 軌道変更(hbl)
    // 4 主人公へ誘導
    {"\x97\x55\x93\xB1\x8A\x4A\x8E\x6E(hbl)", 0, 40, 0},     // 誘導開始(hbl)
    {"\x97\x55\x93\xB1\x8F\x49\x97\xB9(hbl)", 0, 999, 999}, {"", 0, 0, 0},  // 誘導終了(hbl)
    // 5 近いキャラへ誘導（対象死亡時、誘導を無効化）
    {"\x97\x55\x93\xB1\x8A\x4A\x8E\x6E(hbl)", 0, 40, 0},     // 誘導開始(hbl)
    {"\x97\x55\x93\xB1\x8F\x49\x97\xB9(hbl)", 0, 999, 999},  // 誘導終了(hbl)
    {"\x91\xCE\x8F\xDB\x90\xA8\x97\xCD", 0, 7, 0},           // 対象勢力
    // 6 ターゲットへ誘導
    {"\x97\x55\x93\xB1\x8A\x4A\x8E\x6E(hbl)", 0, 40, 0},     // 誘導開始(hbl)
    {"\x97\x55\x93\xB1\x8F\x49\x97\xB9(hbl)", 0, 999, 999}, {"", 0, 0, 0},  // 誘導終了(hbl)
    // 7 近いキャラへ誘導（対象死亡時、対象を変更）
    {"\x97\x55\x93\xB1\x8A\x4A\x8E\x6E(hbl)", 0, 40, 0},     // 誘導開始(hbl)
    {"\x97\x55\x93\xB1\x8F\x49\x97\xB9(hbl)", 0, 999, 999},  // 誘導終了(hbl)
    {"\x91\xCE\x8F\xDB\x90\xA8\x97\xCD", 0, 7, 0},           // 対象勢力
    // 8 ウェーブ
    {"\x94\x67\x82\xCC\x8D\xC5\x91\xE5(hbl)", 0, 100, 4},  // 波の最大(hbl)
    {"\x94\x67\x82\xCC\x91\xAC\x93\x78", 0, 100, 4},       // 波の速度
    {"\x8A\x4A\x8E\x6E\x8A\x70\x93\x78", 0, 359, 0},       // 開始角度
    // 9 落下
    {"\x8B\x4F\x93\xB9\x95\xCF\x8D\x58(hbl)", 0, 40, 0}, {"", 0, 0, 0}, {"", 0, 0, 0},  // 軌道変更(hbl)
};
// clang-format on

// The formation names, in code order (the words of the editor).
const char* const ShotFormationNames[kShotFormationCount] = {
    "\x92\xBC\x90\x69"
    "A",  // 直進A
    "\x92\xBC\x90\x69"
    "B",                 // 直進B
    "\x8A\x67\x8E\x55",  // 拡散
    "\x97\x8E\x97\x8B",  // 落雷
    "\x94\x9A\x94\xAD",  // 爆発
    "\x95\xEF\x88\xCD",  // 包囲
};

// The trajectory names, in code order (the words of the editor).
const char* const ShotTrajectoryNames[kShotTrajectoryCount] = {
    "\x92\xBC\x90\x69",                                                  // 直進
    "\x8E\xE5\x90\x6C\x8C\xF6\x82\xF0\x91\x5F\x82\xA4",                  // 主人公を狙う
    "\x8B\xDF\x82\xA2\x83\x4C\x83\x83\x83\x89\x82\xF0\x91\x5F\x82\xA4",  // 近いキャラを狙う
    "\x83\x5E\x81\x5B\x83\x51\x83\x62\x83\x67\x82\xF0\x91\x5F\x82\xA4",  // ターゲットを狙う
    "\x8E\xE5\x90\x6C\x8C\xF6\x82\xD6\x97\x55\x93\xB1",                  // 主人公へ誘導
    "\x8B\xDF\x82\xA2\x83\x4C\x83\x83\x83\x89\x82\xD6\x97\x55\x93\xB1\x81\x69\x91\xCE\x8F\xDB\x8E\x80\x96\x53"
    "\x8E\x9E"
    "\x81\x41\x97\x55\x93\xB1\x82\xF0\x96\xB3\x8C\xF8\x89\xBB\x81\x6A",  // 近いキャラへ誘導（対象死亡時、誘導を無効化）
    "\x83\x5E\x81\x5B\x83\x51\x83\x62\x83\x67\x82\xD6\x97\x55\x93\xB1",  // ターゲットへ誘導
    "\x8B\xDF\x82\xA2\x83\x4C\x83\x83\x83\x89\x82\xD6\x97\x55\x93\xB1\x81\x69\x91\xCE\x8F\xDB\x8E\x80\x96\x53"
    "\x8E\x9E"
    "\x81\x41\x91\xCE\x8F\xDB\x82\xF0\x95\xCF\x8D\x58\x81\x6A",  // 近いキャラへ誘導（対象死亡時、対象を変更）
    "\x83\x45\x83\x46\x81\x5B\x83\x75",                          // ウェーブ
    "\x97\x8E\x89\xBA",                                          // 落下
};

// ParamDescAt does the range check and the index arithmetic from the two sizes passed here.
// Formation 3 with k = 1 gives entry 10, whose range is 1 to 50.
const cParamDesc& ShotFormationParam(int32_t nFormation, int32_t k) {
    return ParamDescAt(ShotFormationParamTable, kShotFormationCount, kShotParamsPerKind, nFormation, k);
}

// Trajectory 5 with k = 2 gives entry 17, range 0 to 7, while trajectory 10 gives the blank entry.
// The result refers to static data, so it stays valid and must not be freed.
const cParamDesc& ShotTrajectoryParam(int32_t nTrajectory, int32_t k) {
    return ParamDescAt(ShotTrajectoryParamTable, kShotTrajectoryCount, kShotParamsPerKind, nTrajectory, k);
}

// The order matters: SetDefaults comes last so that its values stand after Clear.
cEdShot::cEdShot() {
    Register(g_nDataVersion);
    Clear();
    SetDefaults();
}

// These are the fields whose value in a new record is not 0. The member initialisers in the class
// give the same four ones, so a changed default has to be changed in both places.
void cEdShot::SetDefaults() {
    m_bMirrorAngle = 1;
    m_bMirrorOffsetX = 1;
    m_bFirerSide = 1;
    m_bySize = 1;
}

// The order of the Add calls is the order of the fields in the file, and the version tests decide
// which fields a file has. A field added without a test, or moved, would shift everything after it
// in existing files. A version 200 file, for example, has m_bMirrorAngle and m_byShotFlagF but not
// m_byCentreOn, m_bFollowScroll, the acceleration fields or m_bVanishOnHit2. Read supplies values
// for the fields left out.
void cEdShot::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddByte(&m_byCount, 1, "m_byCount");
    AddByte(&m_byFormation, 1, "m_byFormation");
    AddWord(m_nFormationParam, 3, "m_nFormationParam");
    // The field with the highest version test stands among the first ones, so position says
    // nothing about when a field came in.
    if (nVersion >= 671) AddByte(&m_byCentreOn, 1, "m_byCentreOn");
    AddByte(&m_byDirection, 1, "m_byDirection");
    AddByte(&m_bAim, 1, "m_bAim");
    AddWord(&m_nAngle, 1, "m_nAngle");
    AddWord(&m_nAngleStep, 1, "m_nAngleStep");
    if (nVersion >= 158) AddByte(&m_bMirrorAngle, 1, "m_bMirrorAngle");
    AddWord(&m_nSpread, 1, "m_nSpread");
    AddByte(&m_bRotateFormation, 1, "m_bRotateFormation");
    AddByte(&m_byClones, 1, "m_byClones");
    AddWord(&m_nOffsetX, 1, "m_nOffsetX");
    AddWord(&m_nOffsetXStep, 1, "m_nOffsetXStep");
    AddWord(&m_nOffsetY, 1, "m_nOffsetY");
    AddWord(&m_nOffsetYStep, 1, "m_nOffsetYStep");
    AddByte(&m_bMirrorOffsetX, 1, "m_bMirrorOffsetX");
    AddByte(&m_bMirrorOffsetY, 1, "m_bMirrorOffsetY");
    AddWord(&m_nGraphic, 1, "m_nGraphic");
    AddByte(&m_byZ, 1, "m_byZ");
    AddByte(&m_bHidden, 1, "m_bHidden");
    AddByte(&m_bFirerSide, 1, "m_bFirerSide");
    AddByte(&m_bySide, 1, "m_bySide");
    AddByte(&m_byShotFlagA, 1, "m_byShotFlagA");
    AddByte(&m_bySize, 1, "m_bySize");
    AddByte(&m_byShotFlagB, 1, "m_byShotFlagB");
    AddByte(&m_byTrajectory, 1, "m_byTrajectory");
    AddWord(m_nTrajectoryParam, 3, "m_nTrajectoryParam");
    // Version 211 files do hold this byte, so it has to be registered for them to keep the later
    // fields aligned, although Read then replaces its value.
    if (nVersion >= 211) AddByte(&m_bFollowScroll, 1, "m_bFollowScroll");
    AddWord(&m_nSpeed, 1, "m_nSpeed");
    AddWord(&m_nSpeedStep, 1, "m_nSpeedStep");
    if (nVersion >= 213) {
        AddByte(&m_bAccelerate, 1, "m_bAccelerate");
        AddWord(&m_nAccel, 1, "m_nAccel");
        AddWord(&m_nAccelStep, 1, "m_nAccelStep");
    }
    // The range comes before its switch in the file.
    AddWord(&m_nRange, 1, "m_nRange");
    AddByte(&m_bRangeLimit, 1, "m_bRangeLimit");
    AddWord(&m_nRangeStep, 1, "m_nRangeStep");
    AddByte(&m_bStopAtRange, 1, "m_bStopAtRange");
    AddByte(&m_bTimeLimit, 1, "m_bTimeLimit");
    AddWord(&m_nLifetime, 1, "m_nLifetime");
    AddWord(&m_nLifetimeStep, 1, "m_nLifetimeStep");
    AddByte(&m_bThroughBlocks, 1, "m_bThroughBlocks");
    AddByte(&m_bVanishOnHit, 1, "m_bVanishOnHit");
    if (nVersion >= 636) AddByte(&m_bVanishOnHit2, 1, "m_bVanishOnHit2");
    AddByte(&m_bClash, 1, "m_bClash");
    AddByte(&m_byClashValue, 1, "m_byClashValue");
    AddDword(&m_nPower, 1, "m_nPower");
    AddWord(&m_nShotValue, 1, "m_nShotValue");
    AddByte(&m_byImpact, 1, "m_byImpact");
    AddWord(&m_nEffect, 1, "m_nEffect");
    AddByte(&m_byItemMode, 1, "m_byItemMode");
    AddWord(&m_nItem, 1, "m_nItem");
    AddByte(&m_byBlockMode, 1, "m_byBlockMode");
    // The two carried flags come before the summon members in the file.
    AddByte(&m_byShotFlagE, 1, "m_byShotFlagE");
    if (nVersion >= 197) AddByte(&m_byShotFlagF, 1, "m_byShotFlagF");
    AddByte(&m_bySummonPalette, 1, "m_bySummonPalette");
    AddWord(&m_nSummonIndex, 1, "m_nSummonIndex");
    AddByte(&m_bySummonSide, 1, "m_bySummonSide");
    AddByte(&m_byShotFlagG, 1, "m_byShotFlagG");
    AddByte(&m_bReverseFacing, 1, "m_bReverseFacing");
}

// g_nFileVersion must already hold the version of the file being read, as the conversions below
// depend on it. A failed base read returns before the conversions and Normalize.
bool cEdShot::Read(FILE* f) {
    if (!cSerialRecord::Read(f)) return false;
    const int32_t v = g_nFileVersion;
    // The steps are separate tests, not a chain of else branches, because an old file needs
    // several of them: version 150 goes through all six. None reads a field that another one sets,
    // so their order is free.
    if (v < DATA_VERSION) {
        // Older files get 0 here, although a new record starts with 1.
        if (v < 158) m_bMirrorAngle = 0;
        if (v < 197) m_byShotFlagF = m_byShotFlagE;
        // Version 211 stored the flag, but the homing trajectories decide it all the same.
        if (v < 212) m_bFollowScroll = (m_byTrajectory >= 4 && m_byTrajectory <= 7) ? 1 : 0;
        if (v < 213) {
            m_bAccelerate = 0;
            m_nAccel = 0;
            m_nAccelStep = 0;
        }
        // Files before 636 have a single flag, which stands for both.
        if (v < 636) m_bVanishOnHit2 = m_bVanishOnHit;
        if (v < 671) m_byCentreOn = 0;
    }
    Normalize();
    return true;
}

// Normalize changes the object itself, so after a save the record in memory holds the same
// corrected values as the file.
bool cEdShot::Write(FILE* f) {
    Normalize();
    return cSerialRecord::Write(f);
}

void cEdShot::Normalize() {
    // The field is a signed byte, so a stored 200 arrives as -56 and becomes 1 as well.
    if (m_bySize <= 0) m_bySize = 1;
    // Widening to int32_t and then going unsigned lets one comparison catch both ends: -1 becomes
    // 4294967295. With 10 effects loaded, 9 stays and 10 becomes 0. The Effect list has to be
    // loaded before this runs, because with an empty list each index turns into 0.
    if (static_cast<uint32_t>(static_cast<int32_t>(m_nEffect)) >= RecordDatabase().m_vEffect.size()) m_nEffect = 0;
}

// The sum is done in integers and only then becomes a double. With offset 16 and step 8, volley 2
// starts at 32, or at -32 when nFacing is 1 and the flag is set.
double cEdShot::ShotOffsetX(int32_t n, int32_t nFacing) const {
    double x = n * m_nOffsetXStep + m_nOffsetX;
    return (nFacing == 1 && m_bMirrorOffsetX) ? -x : x;
}

// The horizontal facing decides the vertical flip too, but m_bMirrorOffsetY starts at 0, so a new
// record keeps its Y offset whichever way the character faces.
double cEdShot::ShotOffsetY(int32_t n, int32_t nFacing) const {
    double y = n * m_nOffsetYStep + m_nOffsetY;
    return (nFacing == 1 && m_bMirrorOffsetY) ? -y : y;
}
