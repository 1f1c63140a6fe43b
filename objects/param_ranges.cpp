// objects/param_ranges.cpp
// The range table is written out per kind in the authoring tool's words; the places
// follow it index by index.
#include "objects/param_ranges.h"

#include <initializer_list>

#include "content/command_def.h"
#include "objects/value_place.h"
#include "shell/checked_access.h"

// The parameter ranges of every command kind, built at start-up.
std::vector<std::vector<cCommandParamRange>> CommandParamRangeTable;

// The null test comes first because building a std::string from a null pointer is undefined. The
// two limits are stored as given, without checking that min is not above max.
void cCommandParamRange::Set(const char* label, int32_t min, int32_t max) {
    strLabel = label ? label : "";
    nMin = min;
    nMax = max;
}

namespace {

// One table row. Some labels are split into adjacent literals because a hex escape takes in every
// hex digit that follows it: joining "\x83" and "B" would be read as one oversized escape instead
// of a byte and a letter. Keep the splits when editing a label.
struct RangeEntry {
    const char* lpszLabel;
    int32_t nMin;
    int32_t nMax;
};

// The rows of one kind. A row's position is the parameter index, so inserting or moving a row
// shifts every later index and must be matched in PlaceOf and, for formation or trajectory rows,
// in CommandParamRangeOf. The list only refers to its rows, which live as long as kRanges; copying
// a KindRanges does not copy them.
struct KindRanges {
    int32_t nKind;
    std::initializer_list<RangeEntry> entries;
};

// The formation and trajectory values have no fixed range: their placeholder is
// replaced by the descriptor of the command's formation or trajectory.
const KindRanges kRanges[] = {
    {2,
     {
         {"\x96\xDA\x95WX(bl)", -640, 640},   // 目標X(bl)
         {"\x96\xDA\x95WX(dot)", -640, 640},  // 目標X(dot)
         {"\x96\xDA\x95WY(bl)", -640, 640},   // 目標Y(bl)
         {"\x96\xDA\x95WY(dot)", -640, 640},  // 目標Y(dot)
         {"\x8Ap\x93x", -7200, 7200},         // 角度
         {"\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x8Ap\x93x", -7200,
          7200},  // 分身値による増加角度
     }},
    {5,
     {
         {"\x96\xDA\x95WX(bl)", -640, 640},   // 目標X(bl)
         {"\x96\xDA\x95WX(dot)", -640, 640},  // 目標X(dot)
         {"\x96\xDA\x95WY(bl)", -640, 640},   // 目標Y(bl)
         {"\x96\xDA\x95WY(dot)", -640, 640},  // 目標Y(dot)
         {"\x8Ap\x93x", -7200, 7200},         // 角度
         {"\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x8Ap\x93x", -7200,
          7200},  // 分身値による増加角度
     }},
    {6,
     {
         {"\x97U\x93\xB1\x90\xAB\x94\x5C\x82\xCC\x88\xAB\x82\xB3", 0, 10},  // 誘導性能の悪さ
         {"\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x97U\x93\xB1\x90\xAB\x94\x5C\x82\xCC"
          "\x88"
          "\xAB\x82\xB3",
          0, 10},                             // 分身値による増加誘導性能の悪さ
         {"\x96\xDA\x95WX(bl)", -640, 640},   // 目標X(bl)
         {"\x96\xDA\x95WX(dot)", -640, 640},  // 目標X(dot)
         {"\x96\xDA\x95WY(bl)", -640, 640},   // 目標Y(bl)
         {"\x96\xDA\x95WY(dot)", -640, 640},  // 目標Y(dot)
     }},
    {11,
     {
         {"\x83O\x83\x89\x83t\x83"
          "B\x83"
          "b\x83N",
          1, 120},                  // グラフィック
         {"Z\x8D\xC0\x95W", 0, 7},  // Z座標
         {"\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L1", 0,
          2147483647},  // フォーメーション固有1
         {"\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L2", 0,
          2147483647},  // フォーメーション固有2
         {"\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L3", 0,
          2147483647},                          // フォーメーション固有3
         {"\x94\xAD\x8E\xCB\x90\x94", 1, 127},  // 発射数
         {"\x94\xAD\x8E\xCB\x90\x94\x82\xC9\x91\xCE\x82\xB7\x82\xE9\x95\xAA\x90g\x90\x94", 0,
          20},                                              // 発射数に対する分身数
         {"\x8Ap\x93x\x82\xCC\x83Y\x83\x8C", -7200, 7200},  // 角度のズレ
         {"\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x8Ap\x93x\x82\xCC\x83Y\x83\x8C", -7200,
          7200},                               // 分身値による角度のズレ
         {"\x95\xAA\x8EU\x8Ap\x93x", 0, 180},  // 分散角度
         {"\x94\xAD\x8E\xCB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CX(dot)", -640, 640},  // 発射位置のズレX(dot)
         {"\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x94\xAD\x8E\xCB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CX("
          "dot)",
          -640, 640},  // 分身値による発射位置のズレX(dot)
         {"\x94\xAD\x8E\xCB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CY(dot)", -640, 640},  // 発射位置のズレY(dot)
         {"\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x94\xAD\x8E\xCB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CY("
          "dot)",
          -640, 640},                 // 分身値による発射位置のズレY(dot)
         {"\x90\xA8\x97\xCD", 0, 7},  // 勢力
         {"\x88\xDA\x93\xAE\x83^\x83"
          "C\x83v\x8C\xC5\x97L1",
          0, 2147483647},  // 移動タイプ固有1
         {"\x88\xDA\x93\xAE\x83^\x83"
          "C\x83v\x8C\xC5\x97L2",
          0, 2147483647},  // 移動タイプ固有2
         {"\x88\xDA\x93\xAE\x83^\x83"
          "C\x83v\x8C\xC5\x97L3",
          0, 2147483647},               // 移動タイプ固有3
         {"\x91\xAC\x93x", -200, 200},  // 速度
         {"\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x91\xAC\x93x", -200,
          200},                                 // 分身値による増加速度
         {"\x89\xC1\x91\xAC\x93x", -200, 200},  // 加速度
         {"\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x89\xC1\x91\xAC\x93x", -200,
          200},                                     // 分身値による増加加速度
         {"\x94\xF2\x8B\x97\x97\xA3(hbl)", 0, 64},  // 飛距離(hbl)
         {"\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x94\xF2\x8B\x97\x97\xA3", -40,
          40},                                                 // 分身値による増加飛距離
         {"\x91\xB6\x8D\xDD\x8E\x9E\x8A\xD4(1/10s)", 1, 999},  // 存在時間(1/10s)
         {"\x95\xAA\x90g\x92l\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x91\xB6\x8D\xDD\x8E\x9E\x8A\xD4", -99,
          99},                                   // 分身値よる増加存在時間
         {"\x8F\xC1\x96\xC5\x92l", 1, 9},        // 消滅値
         {"\x88\xD0\x97\xCD", -999999, 999999},  // 威力
         {"\x8F\xD5\x8C\x82", -20, 20},          // 衝撃
     }},
    {12,
     {
         {"\x90\xA8\x97\xCD", 0, 7},             // 勢力
         {"Z\x8D\xC0\x95W", 0, 7},               // Z座標
         {"\x88\xD0\x97\xCD", -999999, 999999},  // 威力
         {"\x8F\xD5\x8C\x82", -20, 20},          // 衝撃
     }},
    {13,
     {
         {"\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L1", 0,
          2147483647},  // フォーメーション固有1
         {"\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L2", 0,
          2147483647},  // フォーメーション固有2
         {"\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L3", 0,
          2147483647},          // フォーメーション固有3
         {"\x90\x94", 1, 127},  // 数
         {"\x8F\xA2\x8A\xAB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CX(dot)", -640, 640},  // 召喚位置のズレX(dot)
         {"\x8F\xA2\x8A\xAB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CY(dot)", -640, 640},  // 召喚位置のズレY(dot)
     }},
    {14,
     {
         {"\x91\xB6\x8D\xDD\x8E\x9E\x8A\xD4(1/10s)", 1, 9999},  // 存在時間(1/10s)
         {"\x90\xA8\x97\xCD", 0, 7},                            // 勢力
         {"\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L1", 0,
          2147483647},  // フォーメーション固有1
         {"\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L2", 0,
          2147483647},  // フォーメーション固有2
         {"\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L3", 0,
          2147483647},          // フォーメーション固有3
         {"\x90\x94", 1, 127},  // 数
         {"\x8F\xA2\x8A\xAB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CX(dot)", -640, 640},  // 召喚位置のズレX(dot)
         {"\x8F\xA2\x8A\xAB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CY(dot)", -640, 640},  // 召喚位置のズレY(dot)
     }},
    {15,
     {
         {"\x91\xB6\x8D\xDD\x8E\x9E\x8A\xD4(1/10s)", 1, 9999},  // 存在時間(1/10s)
         {"\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L1", 0,
          2147483647},  // フォーメーション固有1
         {"\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L2", 0,
          2147483647},  // フォーメーション固有2
         {"\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8C\xC5\x97L3", 0,
          2147483647},          // フォーメーション固有3
         {"\x90\x94", 1, 127},  // 数
         {"\x8F\xA2\x8A\xAB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CX(dot)", -640, 640},  // 召喚位置のズレX(dot)
         {"\x8F\xA2\x8A\xAB\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CY(dot)", -640, 640},  // 召喚位置のズレY(dot)
     }},
    {17,
     {
         {"\x8E\x9F\x82\xCC\x83X\x83"
          "e\x81[\x83W\x82\xCC\x94\xD4\x8D\x86",
          1, 99},  // 次のステージの番号
         {"\x8E\x9F\x82\xCC\x83X\x83"
          "e\x81[\x83W\x82\xCC\x8F\x89\x8A\xFA\x88\xCA\x92uX(bl)",
          0, 999},  // 次のステージの初期位置X(bl)
         {"\x8E\x9F\x82\xCC\x83X\x83"
          "e\x81[\x83W\x82\xCC\x8F\x89\x8A\xFA\x88\xCA\x92uY(bl)",
          0, 999},  // 次のステージの初期位置Y(bl)
         {"\x83N\x83\x8A\x83"
          "A\x8C\xE3\x82\xCC\x83\x8F\x81[\x83\x8B\x83h\x83}\x83"
          "b\x83v\x82\xCC\x88\xCA\x92uX",
          0, 999},  // クリア後のワールドマップの位置X
         {"\x83N\x83\x8A\x83"
          "A\x8C\xE3\x82\xCC\x83\x8F\x81[\x83\x8B\x83h\x83}\x83"
          "b\x83v\x82\xCC\x88\xCA\x92uY",
          0, 999},  // クリア後のワールドマップの位置Y
     }},
    {19,
     {
         {"\x83\x81\x83"
          "b\x83Z\x81[\x83WID",
          0, 999},                                                                 // メッセージID
         {"\x8D\xC0\x95WX(bl)", 0, 20},                                            // 座標X(bl)
         {"\x8D\xC0\x95WY(bl)", 0, 15},                                            // 座標Y(bl)
         {"\x95\x5C\x8E\xA6\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CX(dot)", -999, 999},  // 表示位置のズレX(dot)
         {"\x95\x5C\x8E\xA6\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CY(dot)", -999, 999},  // 表示位置のズレY(dot)
     }},
    {20,
     {
         {"\x8B\x97\x97\xA3(hbl)", 0, 64},  // 距離(hbl)
         {"\x95\xAA\x90g\x92l\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x8B\x97\x97\xA3(hbl)", -40,
          40},                                                     // 分身値による増加距離(hbl)
         {"\x96\xDA\x95WX(bl)", -640, 640},                        // 目標X(bl)
         {"\x96\xDA\x95WY(bl)", -640, 640},                        // 目標Y(bl)
         {"\x96\xDA\x95WX\x82\xCC\x83Y\x83\x8C(dot)", -640, 640},  // 目標Xのズレ(dot)
         {"\x96\xDA\x95WY\x82\xCC\x83Y\x83\x8C(dot)", -640, 640},  // 目標Yのズレ(dot)
     }},
    {21,
     {
         {"\x91\xCE\x8F\xDB\x90\xA8\x97\xCD", 0, 7},          // 対象勢力
         {"\x91\xCE\x8F\xDB\x83L\x83\x83\x83\x89ID", 0, 99},  // 対象キャラID
         {"\x83L\x83\x83\x83\x89\x95\xCF\x90\x94\x82\xC6\x94\xE4\x8Ar\x82\xB7\x82\xE9\x90\x94\x92l", -999999,
          999999},  // キャラ変数と比較する数値
     }},
    {22,
     {
         {"\x97\x90\x90\x94\x82\xCC\x8D\xC5\x8F\xAC\x92l", -999999, 999999},  // 乱数の最小値
         {"\x97\x90\x90\x94\x82\xCC\x8D\xC5\x91\xE5\x92l", -999999, 999999},  // 乱数の最大値
     }},
    {24,
     {
         {"\x91\xCE\x8F\xDB\x90\xA8\x97\xCD", 0, 7},  // 対象勢力
     }},
    {26,
     {
         {"\x83O\x83\x89\x83t\x83"
          "B\x83"
          "b\x83N",
          1, 119},                      // グラフィック
         {"\x83Y\x83\x8C", -999, 999},  // ズレ
     }},
    {29,
     {
         {"\x8D\xC0\x95WX(bl)", 0, 511},                                           // 座標X(bl)
         {"\x8D\xC0\x95WY(bl)", 0, 511},                                           // 座標Y(bl)
         {"\x95\x5C\x8E\xA6\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CX(dot)", -999, 999},  // 表示位置のズレX(dot)
         {"\x95\x5C\x8E\xA6\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CY(dot)", -999, 999},  // 表示位置のズレY(dot)
         {"\x95\x5C\x8E\xA6\x94{\x97\xA6(%)", 1, 1000},                            // 表示倍率(%)
     }},
    {32,
     {
         {"\x83s\x83N\x83`\x83\x83\x81[ID", 0, 999},                               // ピクチャーID
         {"\x8D\xC0\x95WX(bl)", 0, 511},                                           // 座標X(bl)
         {"\x8D\xC0\x95WY(bl)", 0, 511},                                           // 座標Y(bl)
         {"\x95\x5C\x8E\xA6\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CX(dot)", -999, 999},  // 表示位置のズレX(dot)
         {"\x95\x5C\x8E\xA6\x88\xCA\x92u\x82\xCC\x83Y\x83\x8CY(dot)", -999, 999},  // 表示位置のズレY(dot)
         {"\x95\x5C\x8E\xA6\x94{\x97\xA6(%)", 1, 1000},                            // 表示倍率(%)
     }},
    {33,
     {
         {"R", 0, 255},  // R
         {"G", 0, 255},  // G
         {"B", 0, 255},  // B
         {"%", 0, 100},  // %
     }},
    {34,
     {
         {"\x94w\x8Ci\x94\xD4\x8D\x86", 1, 8},  // 背景番号
     }},
};

// Where a parameter lives: a field of one of three widths.
using ParamPlace = cValuePlace;

// The width comes from the field's type: a non-const reference to int16_t cannot bind to a wider
// or narrower field, so changing a field's type breaks the build here rather than overwriting a
// neighbouring field. The place holds the field's address and must not outlive the command's
// record.
ParamPlace Short(int16_t& v) {
    return {&v, 2};
}
ParamPlace Byte(int8_t& v) {
    // One signed byte, so the largest value it can hold is 127, which is exactly the upper limit
    // of the count rows (1 to 127).
    return {&v, 1};
}
// Used for the integer parameters and for m_nPower, whose range of -999999 to 999999 would not fit
// in two bytes.
ParamPlace Int(int32_t& v) {
    return {&v, 4};
}
// The place points into the element of m_vParam itself, so the vector must not be resized between
// taking the place and using it.
ParamPlace Param(cCommandDef& cmd, int32_t n) {
    return Int(CheckedAt(cmd.m_vParam, n));
}

// Kinds 2 and 5 (and 6 from index 2): the target in blocks and dots.
ParamPlace MoveTarget(cEdMove& m, int32_t i) {
    // Column and row alternate with their dot parts, in the order of the table rows of kinds 2, 5
    // and 6. Callers pass whatever index is left after their own cases, so negative and too large
    // values both end in the default and give an empty place.
    switch (i) {
        case 0:
            return Short(m.m_nTargetCol);
        case 1:
            return Short(m.m_nTargetDotX);
        case 2:
            return Short(m.m_nTargetRow);
        case 3:
            return Short(m.m_nTargetDotY);
        default:
            return {};
    }
}

// The summons' count and offsets (kinds 13-15 from their count on).
ParamPlace SummonTail(cEdShot& s, int32_t i) {
    // The index counts from the summon count, so each caller subtracts the number of parameters
    // that precede it: 3 for kind 13, 5 for kind 14, 4 for kind 15. For example, index 6 of kind
    // 14 arrives as 1 and reaches m_nOffsetX.
    switch (i) {
        case 0:
            return Byte(s.m_byCount);
        case 1:
            return Short(s.m_nOffsetX);
        case 2:
            return Short(s.m_nOffsetY);
        default:
            return {};
    }
}

// The lower bound matters as much as the upper one: kinds 13, 14 and 15 test only that the index
// is below their limit, so a negative index gets here and would otherwise read before the array.
ParamPlace Formation(cEdShot& s, int32_t i) {
    return i >= 0 && i < 3 ? Short(s.m_nFormationParam[i]) : ParamPlace{};
}

// The places of kind 11, whose 29 indices 0 to 28 follow its table rows. Anything else gives an
// empty place.
ParamPlace ShotPlace(cEdShot& s, int32_t i) {
    // Indices 2 to 4 and 15 to 17 are array elements and are taken before the switch, which is why
    // its cases skip them. Index 3 becomes formation value 1, and index 16 becomes trajectory
    // value 1.
    if (i >= 2 && i <= 4) return Formation(s, i - 2);
    if (i >= 15 && i <= 17) return Short(s.m_nTrajectoryParam[i - 15]);
    switch (i) {
        case 0:
            return Short(s.m_nGraphic);
        case 1:
            return Byte(s.m_byZ);
        case 5:
            return Byte(s.m_byCount);
        case 6:
            return Byte(s.m_byClones);
        case 7:
            return Short(s.m_nAngle);
        case 8:
            return Short(s.m_nAngleStep);
        case 9:
            return Short(s.m_nSpread);
        case 10:
            return Short(s.m_nOffsetX);
        case 11:
            return Short(s.m_nOffsetXStep);
        case 12:
            return Short(s.m_nOffsetY);
        case 13:
            return Short(s.m_nOffsetYStep);
        case 14:
            return Byte(s.m_bySide);
        case 18:
            return Short(s.m_nSpeed);
        case 19:
            return Short(s.m_nSpeedStep);
        case 20:
            return Short(s.m_nAccel);
        case 21:
            return Short(s.m_nAccelStep);
        case 22:
            return Short(s.m_nRange);
        case 23:
            return Short(s.m_nRangeStep);
        case 24:
            return Short(s.m_nLifetime);
        case 25:
            return Short(s.m_nLifetimeStep);
        case 26:
            return Byte(s.m_byClashValue);
        case 27:
            // The only four-byte field among the shot parameters; its neighbours take one or two
            // bytes.
            return Int(s.m_nPower);
        case 28:
            return Byte(s.m_byImpact);
        default:
            return {};
    }
}

// The integer parameter behind each index, -1 where there is none.
ParamPlace ParamOf(cCommandDef& cmd, int32_t i, std::initializer_list<int32_t> params) {
    // The position in params is the parameter index and the number found there is the slot in
    // m_vParam. With {1, 6, 7, 3, 4}, index 1 reaches slot 6 and index 5 is past the end, so it
    // gives an empty place.
    if (i < 0 || i >= static_cast<int32_t>(params.size())) return {};
    const int32_t n = params.begin()[i];
    return n < 0 ? ParamPlace{} : Param(cmd, n);
}

// Finds the storage of parameter i for one kind fixed at compile time, so that Get and Put can be
// instantiated per kind and put in the tables as plain function pointers. Both go through here, so
// a value is written back to the same field it was read from. An empty place means that the index
// is unknown or the record it needs is absent.
template <int Kind>
ParamPlace PlaceOf(cCommandDef& cmd, int32_t i) {
    // Borrowed pointers: the command keeps ownership, and either may be null. Each branch that
    // needs a record tests it before use.
    cEdMove* m = cmd.m_spMove.get();
    cEdShot* s = cmd.m_spShot.get();
    if constexpr (Kind == 2 || Kind == 5) {
        if (!m) return {};
        // The angles come after the target in the numbering but are picked out first, leaving 0 to
        // 3 for MoveTarget, which also turns away every other index.
        if (i == 4) return Short(m->m_nAngle);
        if (i == 5) return Short(m->m_nAngleInc);
        return MoveTarget(*m, i);
    } else if constexpr (Kind == 6) {
        if (!m) return {};
        if (i == 0) return Short(m->m_nRadius);
        if (i == 1) return Short(m->m_nRadiusInc);
        // Two parameters precede the target here, so index 2 becomes 0 (m_nTargetCol) and index 5
        // becomes 3 (m_nTargetDotY).
        return MoveTarget(*m, i - 2);
    } else if constexpr (Kind == 11) {
        return s ? ShotPlace(*s, i) : ParamPlace{};
    } else if constexpr (Kind == 12) {
        if (!s) return {};
        // The same four fields that kind 11 reaches as 14, 1, 27 and 28, numbered 0 to 3 here.
        switch (i) {
            case 0:
                return Byte(s->m_bySide);
            case 1:
                return Byte(s->m_byZ);
            case 2:
                return Int(s->m_nPower);
            case 3:
                return Byte(s->m_byImpact);
            default:
                return {};
        }
    } else if constexpr (Kind == 13) {
        if (!s) return {};
        // The three formation values come first, then the count and offsets: index 3 becomes 0 of
        // the tail, the count.
        return i < 3 ? Formation(*s, i) : SummonTail(*s, i - 3);
    } else if constexpr (Kind == 14) {
        if (!s) return {};
        // The time of kinds 14 and 15, with range 1 to 9999, is held in m_nRange, while kind 11
        // keeps its time in m_nLifetime.
        if (i == 0) return Short(s->m_nRange);
        if (i == 1) return Byte(s->m_bySide);
        // Two parameters come before the formation values, so 2 to 4 map to formation values 0 to
        // 2 and 5 to 7 to the count and offsets. CommandParamRangeOf uses the same offset and must
        // change with it.
        return i < 5 ? Formation(*s, i - 2) : SummonTail(*s, i - 5);
    } else if constexpr (Kind == 15) {
        if (!s) return {};
        if (i == 0) return Short(s->m_nRange);
        // As kind 14 without the side, so each offset is one less: index 1 is formation value 0
        // and index 4 is the count.
        return i < 4 ? Formation(*s, i - 1) : SummonTail(*s, i - 4);
    } else if constexpr (Kind == 17) {
        // The slots do not follow the order of the rows: the stage number is in slot 1, its start
        // position in 6 and 7, and the world map position in 3 and 4.
        return ParamOf(cmd, i, {1, 6, 7, 3, 4});
    } else if constexpr (Kind == 19) {
        // The message ID, first among the rows, is in slot 13; the four position values follow in
        // slots 1 to 4.
        return ParamOf(cmd, i, {13, 1, 2, 3, 4});
    } else if constexpr (Kind == 20) {
        if (!m) return {};
        // This kind numbers both block targets before both dot offsets, unlike MoveTarget, which
        // alternates them; hence its own switch. Index 3 is m_nTargetRow here, while MoveTarget
        // gives m_nTargetDotY for 3.
        switch (i) {
            case 0:
                return Short(m->m_nDistance);
            case 1:
                return Short(m->m_nDistanceInc);
            case 2:
                return Short(m->m_nTargetCol);
            case 3:
                return Short(m->m_nTargetRow);
            case 4:
                return Short(m->m_nTargetDotX);
            case 5:
                return Short(m->m_nTargetDotY);
            default:
                return {};
        }
    } else if constexpr (Kind == 21) {
        return ParamOf(cmd, i, {1, 9, 12});
    } else if constexpr (Kind == 22) {
        return ParamOf(cmd, i, {8, 9});
    } else if constexpr (Kind == 24) {
        return ParamOf(cmd, i, {1});
    } else if constexpr (Kind == 26) {
        return ParamOf(cmd, i, {1, 2});
    } else if constexpr (Kind == 29) {
        // The slot is the index plus 2, so index 4, the display scale, is in slot 6.
        return ParamOf(cmd, i, {2, 3, 4, 5, 6});
    } else if constexpr (Kind == 32) {
        // The picture number (index 0) has no place here.
        return ParamOf(cmd, i, {-1, 2, 3, 4, 5, 7});
    } else if constexpr (Kind == 33) {
        return ParamOf(cmd, i, {0, 1, 2, 3});
    } else {
        // Among the kinds in the two tables only 34 gets here. A kind added to the tables without
        // its own branch would compile and quietly use slot 0 as its single parameter.
        return ParamOf(cmd, i, {0});
    }
}

// An empty place has width 0, and *out then keeps what the caller put in it. ApplyParamChange
// relies on this by setting its value to 0 before the call.
template <int Kind>
void Get(int32_t* out, int32_t index, cCommandDef& cmd) {
    const ParamPlace at = PlaceOf<Kind>(cmd, index);
    if (at.nBytes != 0) *out = at.Read();
}

// There is no width test as in Get: leaving the command untouched for an unknown index depends on
// Write doing nothing for an empty place.
template <int Kind>
void Put(int32_t value, int32_t index, cCommandDef& cmd) {
    PlaceOf<Kind>(cmd, index).Write(value);
}

// These fill the table slots of kinds 3, 4 and 7 so that they are not null. Such a kind passes the
// null test of ApplyParamChange and is stopped by its empty range list instead.
void GetNothing(int32_t*, int32_t, cCommandDef&) {}
void PutNothing(int32_t, int32_t, cCommandDef&) {}

}  // namespace

// Kinds 3, 4 and 7 accept entries but reach nothing.
const ParamGetter ParamGetterTable[kParamRangeKinds] = {
    nullptr, nullptr, Get<2>,  GetNothing, GetNothing, Get<5>,  Get<6>,  GetNothing, nullptr, nullptr,
    nullptr, Get<11>, Get<12>, Get<13>,    Get<14>,    Get<15>, nullptr, Get<17>,    nullptr, Get<19>,
    Get<20>, Get<21>, Get<22>, nullptr,    Get<24>,    nullptr, Get<26>, nullptr,    nullptr, Get<29>,
    nullptr, nullptr, Get<32>, Get<33>,    Get<34>,    nullptr, nullptr, nullptr,    nullptr, nullptr,
};
// The position is the kind, ten to a line, so the third line starts at kind 20. The null slots
// must match those of ParamGetterTable: ApplyParamChange tests only the setter and then calls the
// getter of the same kind without a test.
const ParamSetter ParamSetterTable[kParamRangeKinds] = {
    nullptr, nullptr, Put<2>,  PutNothing, PutNothing, Put<5>,  Put<6>,  PutNothing, nullptr, nullptr,
    nullptr, Put<11>, Put<12>, Put<13>,    Put<14>,    Put<15>, nullptr, Put<17>,    nullptr, Put<19>,
    Put<20>, Put<21>, Put<22>, nullptr,    Put<24>,    nullptr, Put<26>, nullptr,    nullptr, Put<29>,
    nullptr, nullptr, Put<32>, Put<33>,    Put<34>,    nullptr, nullptr, nullptr,    nullptr, nullptr,
};

// Must run before pending changes are applied: while the table is empty, ApplyParamChange returns
// early for every kind. A second call writes the same contents again.
void BuildCommandParamRanges() {
    // All the lists are made before the loop, so the kind numbers of kRanges are valid indices and
    // the reference taken in the loop stays valid. Kinds without an entry in kRanges keep an empty
    // list, which marks them as having no parameters.
    CommandParamRangeTable.resize(kParamRangeKinds);
    for (const KindRanges& kind : kRanges) {
        std::vector<cCommandParamRange>& list = CheckedAt(CommandParamRangeTable, kind.nKind);
        list.resize(kind.entries.size());
        // An initializer_list has no subscript, so the index is counted beside the loop.
        size_t i = 0;
        for (const RangeEntry& e : kind.entries) list[i++].Set(e.lpszLabel, e.nMin, e.nMax);
    }
}

// Gives the table's range first and then replaces it for formation and trajectory values, whose
// real limits depend on the formation or trajectory of this command. Kind 14, index 3 is formation
// value 1, so its placeholder of 0 to 2147483647 gives way to the limits in that descriptor.
void CommandParamRangeOf(const cCommandDef& cmd, int32_t k, int32_t index, int32_t* lo, int32_t* hi) {
    const cCommandParamRange& r = CheckedAt(CheckedAt(CommandParamRangeTable, k), index);
    *lo = r.nMin;
    *hi = r.nMax;
    const cEdShot* s = cmd.m_spShot.get();
    // Without a shot record the placeholder range stays, which does no harm to the command:
    // PlaceOf gives an empty place for the same kinds when the record is null.
    if (!s) return;
    // -1 means that the parameter is not of that sort. The tests below exclude one another by kind
    // and index, so at most one of the two is set.
    int32_t nFormation = -1, nTrajectory = -1;
    // The index is turned into a formation value of 0 to 2 by the same offsets as in ShotPlace and
    // PlaceOf: 2 for kinds 11 and 14, none for 13, 1 for 15. If the two disagreed, a value would
    // be limited by the range of a different parameter.
    if (k == 11 && index >= 2 && index <= 4) nFormation = index - 2;
    if (k == 13 && index >= 0 && index <= 2) nFormation = index;
    if (k == 14 && index >= 2 && index <= 4) nFormation = index - 2;
    if (k == 15 && index >= 1 && index <= 3) nFormation = index - 1;
    // Only kind 11 has trajectory values; index 17 is the last of them, number 2.
    if (k == 11 && index >= 15 && index <= 17) nTrajectory = index - 15;
    if (nFormation >= 0) {
        // The descriptor is chosen by the command's current m_byFormation. None of the parameters
        // here reaches that field, so applying one change does not alter the range that the next
        // one gets.
        const cParamDesc& d = ShotFormationParam(s->m_byFormation, nFormation);
        *lo = d.nMin;
        *hi = d.nMax;
    } else if (nTrajectory >= 0) {
        // The same lookup by m_byTrajectory, which the numbered parameters do not reach either.
        const cParamDesc& d = ShotTrajectoryParam(s->m_byTrajectory, nTrajectory);
        *lo = d.nMin;
        *hi = d.nMax;
    }
}
