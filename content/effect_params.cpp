// content/effect_params.cpp
#include "content/effect_params.h"

namespace {

// The authoring tool's parameter names (Shift-JIS).
constexpr const char* kDuration = "\x8E\xC0\x8D\x73\x8E\x9E\x8A\xD4(1/10s)";     // 実行時間(1/10s)
constexpr const char* kStartPos = "\x8A\x4A\x8E\x6E\x88\xCA\x92\x75(dot)";       // 開始位置(dot)
constexpr const char* kEndPos = "\x8F\x49\x97\xB9\x88\xCA\x92\x75(dot)";         // 終了位置(dot)
constexpr const char* kSplits = "\x95\xAA\x8A\x84\x90\x94";                      // 分割数
// The wave kinds and the enlarging kind share this name with different ranges (0 to 999 and 0 to
// 320 for characters), so a range has to be looked up by kind and slot, not by name.
constexpr const char* kStartWidth = "\x8A\x4A\x8E\x6E\x95\x9D(dot)";             // 開始幅(dot)
constexpr const char* kEndWidth = "\x8F\x49\x97\xB9\x95\x9D(dot)";               // 終了幅(dot)
constexpr const char* kWaves = "\x94\x67\x82\xCC\x90\x94";                       // 波の数
// Effect files up to version 510 take their wave coarseness from the defaults of these entries, so
// changing a default in the tables also changes how those old records load. The same holds for
// kCircleStep.
constexpr const char* kWaveStep = "\x94\x67\x82\xCC\x91\x65\x82\xB3(dot)";       // 波の粗さ(dot)
// The unit differs from that of the duration: a duration of 10 is one second, or 60 units here,
// which holds 30 intervals of 2.
constexpr const char* kBlink = "\x93\x5F\x96\xC5\x8A\xD4\x8A\x75(1/60s)";        // 点滅間隔(1/60s)
constexpr const char* kStartAngle = "\x8A\x4A\x8E\x6E\x8A\x70\x93\x78";          // 開始角度
constexpr const char* kEndAngle = "\x8F\x49\x97\xB9\x8A\x70\x93\x78";            // 終了角度
constexpr const char* kStartRadius = "\x8A\x4A\x8E\x6E\x94\xBC\x8C\x61(dot)";    // 開始半径(dot)
constexpr const char* kEndRadius = "\x8F\x49\x97\xB9\x94\xBC\x8C\x61(dot)";      // 終了半径(dot)
constexpr const char* kCircleStep = "\x89\x7E\x82\xCC\x91\x65\x82\xB3(dot)";     // 円の粗さ(dot)
constexpr const char* kStartDist = "\x8A\x4A\x8E\x6E\x8B\x97\x97\xA3";           // 開始距離
constexpr const char* kEndDist = "\x8F\x49\x97\xB9\x8B\x97\x97\xA3";             // 終了距離
// The escape \x8C ends at the X because X is not a hexadecimal digit. A digit or a letter from A
// to F in that place would be taken into the escape, and the literal would have to be split in two
// there.
constexpr const char* kShiftX = "\x83\x59\x83\x8CX(dot)";                        // ズレX(dot)
constexpr const char* kShiftY = "\x83\x59\x83\x8CY(dot)";                        // ズレY(dot)
constexpr const char* kStartBlend = "\x8A\x4A\x8E\x6E\x8D\x87\x90\xAC\x93\x78";  // 開始合成度
constexpr const char* kEndBlend = "\x8F\x49\x97\xB9\x8D\x87\x90\xAC\x93\x78";    // 終了合成度
constexpr const char* kColour = "\x90\x46";                                      // 色
constexpr const char* kStartPower = "\x8A\x4A\x8E\x6E\x8B\xAD\x93\x78";          // 開始強度
constexpr const char* kEndPower = "\x8F\x49\x97\xB9\x8B\xAD\x93\x78";            // 終了強度
// The screen move (kind 1) has points instead of single values: slots 1 and 2 hold the start X and
// Y, slots 3 and 4 the end. Other kinds with a start and an end keep them in slots 1 and 2, which
// is why exchanging the two treats this kind apart.
constexpr const char* kStartX = "\x8A\x4A\x8E\x6E\x8D\xC0\x95\x57X(dot)";        // 開始座標X(dot)
constexpr const char* kStartY = "\x8A\x4A\x8E\x6E\x8D\xC0\x95\x57Y(dot)";        // 開始座標Y(dot)
constexpr const char* kEndX = "\x8F\x49\x97\xB9\x8D\xC0\x95\x57X(dot)";          // 終了座標X(dot)
constexpr const char* kEndY = "\x8F\x49\x97\xB9\x8D\xC0\x95\x57Y(dot)";          // 終了座標Y(dot)
constexpr const char* kShakeWidth = "\x90\x55\x93\xAE\x95\x9D(dot)";             // 振動幅(dot)
constexpr const char* kShakeCount = "\x90\x55\x93\xAE\x89\xF1\x90\x94";          // 振動回数

// Fills the unused slots so that each kind keeps exactly five entries, and doubles as the answer
// for indices out of range. It has static storage, so a reference to it stays valid, and its name
// is an empty string rather than null.
constexpr cParamDesc kNone = {"", 0, 0, 0};

// Slot 0 of each kind except 0 is a duration from 1 to 9999 tenths of a second, that is 0.1 to
// 999.9 seconds; only the default varies. Being constexpr, it lets the tables be initialised at
// compile time, ready before any constructor of a global object runs.
constexpr cParamDesc Dur(int16_t nDefault) {
    return {kDuration, 1, 9999, nDefault};
}

}  // namespace

// clang-format off
const cParamDesc CharaEffectParams[kCharaEffectKinds * kEffectParams] = {
    kNone, kNone, kNone, kNone, kNone,
    // 1 破裂
    Dur(5), {kStartPos, 0, 999, 0}, {kEndPos, 0, 999, 32}, kNone, kNone,
    // 2 分割（横）, 3 分割（縦）
    Dur(5), {kStartPos, 0, 999, 0}, {kEndPos, 0, 999, 32}, {kSplits, 2, 16, 4}, kNone,
    Dur(5), {kStartPos, 0, 999, 0}, {kEndPos, 0, 999, 32}, {kSplits, 2, 16, 4}, kNone,
    // 4 波（横）, 5 波（縦）
    Dur(5), {kStartWidth, 0, 999, 0}, {kEndWidth, 0, 999, 32}, {kWaves, 2, 16, 2}, {kWaveStep, 1, 4, 2},
    Dur(5), {kStartWidth, 0, 999, 0}, {kEndWidth, 0, 999, 32}, {kWaves, 2, 16, 2}, {kWaveStep, 1, 4, 2},
    // 6 点滅
    Dur(10), {kBlink, 1, 9999, 2}, kNone, kNone, kNone,
    // 7 回転A, 8 回転B
    Dur(10), {kStartAngle, 0, 9999, 0}, {kEndAngle, 0, 9999, 1440}, kNone, kNone,
    Dur(10), {kStartAngle, 0, 9999, 0}, {kEndAngle, 0, 9999, 1440}, kNone, kNone,
    // 9 回転（奥）
    Dur(10), {kStartPos, 0, 9999, 0}, {kEndPos, 0, 9999, 256}, kNone, kNone,
    // 10 円
    Dur(5), {kStartRadius, 0, 32, 32}, {kEndRadius, 0, 32, 0}, {kCircleStep, 1, 4, 2}, kNone,
    // 11 拡大
    Dur(10), {kStartWidth, 0, 320, 32}, {kEndWidth, 0, 320, 64}, kNone, kNone,
    // 12 レンズ
    Dur(10), {kStartDist, 0, 100, 100}, {kEndDist, 0, 100, 5}, {kShiftX, -16, 16, 0}, {kShiftY, -16, 16, 0},
    // 13 色変化
    Dur(10), {kStartBlend, 1, 4, 1}, {kEndBlend, 1, 4, 1}, {kColour, 16, 207, 16}, kNone,
    // 14 半透明
    Dur(10), {kBlink, 1, 9999, 9999}, kNone, kNone, kNone,
    // 15 モザイク
    Dur(10), {kStartPower, 1, 16, 1}, {kEndPower, 1, 16, 8}, kNone, kNone,
    // 16 ぼかし
    Dur(10), {kStartPower, 1, 4, 1}, {kEndPower, 1, 4, 4}, kNone, kNone,
};
// clang-format on

// clang-format off
const cParamDesc ScrEffectParams[kScrEffectKinds * kEffectParams] = {
    kNone, kNone, kNone, kNone, kNone,
    // 1 移動
    Dur(10), {kStartX, -640, 640, 0}, {kStartY, -480, 480, 0}, {kEndX, -640, 640, 640}, {kEndY, -480, 480, 0},
    // 2 振動（横）, 3 振動（縦）
    Dur(10), {kShakeWidth, 1, 640, 4}, {kShakeCount, 1, 9999, 4}, kNone, kNone,
    Dur(10), {kShakeWidth, 1, 480, 4}, {kShakeCount, 1, 9999, 4}, kNone, kNone,
    // 4 分割（横）, 5 分割（縦）
    Dur(10), {kStartPos, 0, 640, 0}, {kEndPos, 0, 640, 640}, {kSplits, 2, 240, 15}, kNone,
    Dur(10), {kStartPos, 0, 480, 0}, {kEndPos, 0, 480, 480}, {kSplits, 2, 320, 20}, kNone,
    // 6 波（横）, 7 波（縦）
    Dur(10), {kStartWidth, 0, 640, 0}, {kEndWidth, 0, 640, 640}, {kWaves, 2, 240, 4}, {kWaveStep, 1, 48, 8},
    Dur(10), {kStartWidth, 0, 480, 0}, {kEndWidth, 0, 480, 480}, {kWaves, 2, 320, 4}, {kWaveStep, 1, 64, 10},
    // 8 点滅
    Dur(10), {kBlink, 1, 9999, 10}, kNone, kNone, kNone,
    // 9 回転
    Dur(10), {kStartAngle, 0, 9999, 0}, {kEndAngle, 0, 9999, 1440}, kNone, kNone,
    // 10 円
    Dur(10), {kStartRadius, 0, 640, 640}, {kEndRadius, 0, 640, 0}, {kCircleStep, 1, 48, 8}, kNone,
    // 11 拡大
    Dur(10), {kStartWidth, 0, 6400, 640}, {kEndWidth, 0, 6400, 1280}, kNone, kNone,
    // 12 レンズ
    Dur(10), {kStartDist, 0, 1500, 1500}, {kEndDist, 0, 1500, 5}, {kShiftX, -320, 320, 0}, {kShiftY, -240, 240, 0},
    // 13 モザイク
    Dur(10), {kStartPower, 1, 240, 1}, {kEndPower, 1, 240, 60}, kNone, kNone,
};
// clang-format on

const cParamDesc& ParamDescAt(const cParamDesc* table, int32_t nKinds, int32_t nPerKind, int32_t nKind,
                              int32_t nParam) {
    // Both indices are checked on their own, as a check of the combined index would miss some
    // errors: parameter 5 of kind 2 would land on entry 15, the first one of kind 3.
    if (nKind < 0 || nKind >= nKinds || nParam < 0 || nParam >= nPerKind) return kNone;
    // Kind 10, parameter 3 with five entries a kind is entry 53. The pointer carries no length, so
    // nKinds and nPerKind must match the real table.
    return table[nKind * nPerKind + nParam];
}

const cParamDesc& CharaEffectParam(int32_t nKind, int32_t nParam) {
    return ParamDescAt(CharaEffectParams, kCharaEffectKinds, kEffectParams, nKind, nParam);
}

// Kind numbers mean different effects in the two tables: 6 is blinking for characters but a wave
// for the screen. The caller has to pick the function that suits the record, since a wrong choice
// still returns a valid-looking entry.
const cParamDesc& ScrEffectParam(int32_t nKind, int32_t nParam) {
    return ParamDescAt(ScrEffectParams, kScrEffectKinds, kEffectParams, nKind, nParam);
}
