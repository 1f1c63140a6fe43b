// tests/content/stage_fixtures.h
// Stage images and stage files written from the stage layout with the byte writer:
// the settings rows with the version that introduced each, and the parts that follow
// them in a stage file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/content/def_fixtures.h"
#include "tests/content/record_image_helpers.h"
#include "tests/support/byte_writer.h"

namespace stagefix {

struct Row {
    const char* name;
    int32_t since;  // 0: stored by every version
    bool bDouble;
};

// The 98 stored settings in image order.
inline const std::vector<Row>& Rows() {
    static const std::vector<Row> s_Rows = {
        {"m_nWidth", 0, false},
        {"m_nReserved1", 0, false},
        {"m_nReserved2", 0, false},
        {"m_nHeight", 0, false},
        {"m_bLimitLeft", 0, false},
        {"m_bLimitRight", 0, false},
        {"m_bLimitTop", 0, false},
        {"m_bLimitBottom", 0, false},
        {"m_nLimitLeft", 0, false},
        {"m_nLimitRight", 0, false},
        {"m_nLimitTop", 0, false},
        {"m_nLimitBottom", 0, false},
        {"m_nFrameRate", 0, false},
        {"m_bTimeLimit", 0, false},
        {"m_nTimeLimit", 0, false},
        {"m_nTimeWarning", 0, false},
        {"m_bAutoScrollX", 0, false},
        {"m_bAutoScrollY", 0, false},
        {"m_nAutoScrollSpeedX", 0, false},
        {"m_nAutoScrollSpeedY", 0, false},
        {"m_dGravity", 0, true},
        {"m_nSpeedLevel", 0, false},
        {"m_nHitLevel", 0, false},
        {"m_nBgm", 0, false},
        {"m_nBgmValue", 166, false},
        {"m_bBgmKeep", 199, false},
        {"m_bDrawByLayer", 0, false},
        {"m_bCarryOverIn", 0, false},
        {"m_bCarryOverOut", 0, false},
        {"m_bShowHud", 183, false},
        {"m_bAutoClear", 184, false},
        {"m_bStageBanner", 0, false},
        {"m_bStartBanner", 225, false},
        {"m_bClearBanner", 0, false},
        {"m_bGameOverBanner", 0, false},
        {"m_nHeroSizeW0", 200, false},
        {"m_nHeroSizeH0", 200, false},
        {"m_nHeroSizeW1", 200, false},
        {"m_nHeroSizeH1", 200, false},
        {"m_nHeroBoxAW0", 0, false},
        {"m_nHeroBoxAH0", 0, false},
        {"m_nHeroBoxAW1", 155, false},
        {"m_nHeroBoxAH1", 155, false},
        {"m_nHeroBoxBW", 0, false},
        {"m_nHeroBoxBH", 0, false},
        {"m_nHeroPickupW", 0, false},
        {"m_nHeroPickupH", 0, false},
        {"m_bHeroSizeBottom0", 200, false},
        {"m_bHeroSizeBottom1", 200, false},
        {"m_bHeroBoxABottom0", 155, false},
        {"m_bHeroBoxABottom1", 155, false},
        {"m_nHeroViewMode[0]", 200, false},
        {"m_nHeroViewMode[1]", 0, false},
        {"m_nHeroViewMode[2]", 0, false},
        {"m_nHeroViewMode[3]", 0, false},
        {"m_nHeroViewColour[0]", 200, false},
        {"m_nHeroViewColour[1]", 0, false},
        {"m_nHeroViewColour[2]", 0, false},
        {"m_nHeroViewColour[3]", 0, false},
        {"m_nCharaSizeW0", 200, false},
        {"m_nCharaSizeH0", 200, false},
        {"m_nCharaSizeW1", 200, false},
        {"m_nCharaSizeH1", 200, false},
        {"m_nCharaBoxAW0", 0, false},
        {"m_nCharaBoxAH0", 0, false},
        {"m_nCharaBoxAW1", 155, false},
        {"m_nCharaBoxAH1", 155, false},
        {"m_nCharaBoxBW", 0, false},
        {"m_nCharaBoxBH", 0, false},
        {"m_bCharaSizeBottom0", 200, false},
        {"m_bCharaSizeBottom1", 200, false},
        {"m_bCharaBoxABottom0", 155, false},
        {"m_bCharaBoxABottom1", 155, false},
        {"m_nItemBoxW", 0, false},
        {"m_nItemBoxH", 0, false},
        {"m_nBoxPreset[0]", 0, false},
        {"m_nBoxPreset[1]", 0, false},
        {"m_nBoxPreset[2]", 0, false},
        {"m_nBoxPreset[3]", 0, false},
        {"m_nBoxPreset[4]", 0, false},
        {"m_nBoxPreset[5]", 0, false},
        {"m_nBoxPreset[6]", 0, false},
        {"m_nBoxPreset[7]", 0, false},
        {"m_nReserved3", 0, false},
        {"m_nExtentX", 0, false},
        {"m_nExtentY", 0, false},
        {"m_nStepsPerFrame", 0, false},
        {"m_dStepsPerFrame", 0, true},
        {"m_dStepsPerFrameSq", 0, true},
        {"m_dSpeedLimit", 0, true},
        {"m_dGravityPerStep", 0, true},
        {"m_dSpeedLimitPerStep", 0, true},
        {"m_nStepsPer8Frames", 0, false},
        {"m_bHitOnScreenOnly", 0, false},
        {"m_nHeroSideHitInterval", 0, false},
        {"m_nHeroSideHitGuard", 0, false},
        {"m_nOtherSideHitInterval", 0, false},
        {"m_nOtherSideHitGuard", 0, false},
    };
    return s_Rows;
}

// The value a fixture stores for a row: the row number (1-based) plus 1000, so every
// field is told apart; doubles carry the same number plus a half.
inline int32_t RowValue(size_t i) {
    return static_cast<int32_t>(i + 1 + 1000);
}

// Settings of a stage image written by a file of version v: u32 N, the rows of that
// version, u32 1, the text. Every value comes from value(row index) as it is.
template <class ValueFn>
ByteWriter ExactSettingsImage(int32_t v, ValueFn value, const std::string& text = "") {
    ByteWriter fields;
    uint32_t n = 0;
    for (size_t i = 0; i < Rows().size(); ++i) {
        const Row& row = Rows()[i];
        if (row.since > v) continue;
        ++n;
        if (row.bDouble) {
            fields.F64(static_cast<double>(value(i)));
        } else {
            fields.I32(static_cast<int32_t>(value(i)));
        }
    }
    ByteWriter w;
    w.U32(n).Append(fields).U32(1);
    StoredString(w, text);
    return w;
}

// The same with int32 values from value(row index) or RowValue; doubles carry the
// value plus a half.
template <class ValueFn>
ByteWriter SettingsImage(int32_t v, ValueFn value, const std::string& text = "") {
    return ExactSettingsImage(
        v, [&value](size_t i) -> double { return value(i) + (Rows()[i].bDouble ? 0.5 : 0.0); }, text);
}

inline ByteWriter SettingsImage(int32_t v) {
    return SettingsImage(v, RowValue);
}

inline size_t RowIndex(const std::string& name) {
    for (size_t i = 0; i < Rows().size(); ++i) {
        if (name == Rows()[i].name) return i;
    }
    return Rows().size();
}

// The parts after the settings, with the lists a test gives (element images).
struct Tail {
    std::vector<int32_t> genres = {1, 1, 1, 1, 1};
    // Five rules of the current layout (8 int32 each).
    std::vector<std::vector<int32_t>> rules =
        std::vector<std::vector<int32_t>>(5, std::vector<int32_t>(8, 0));
    std::vector<ByteWriter> paletteBlocks, paletteCharas, paletteItems;
    std::vector<ByteWriter> blocks, charas, items;
    int32_t placementWord = 0;  // the word before each placement
    std::vector<ByteWriter> layers, texts;
    bool bTrailer = true;
    int32_t trailer = 123456789;
};

inline ByteWriter TailImage(const Tail& t) {
    ByteWriter w;
    w.I32(static_cast<int32_t>(t.genres.size()));
    for (int32_t g : t.genres) w.I32(g);
    for (const auto& rule : t.rules) {
        w.U32(static_cast<uint32_t>(rule.size()));
        for (int32_t x : rule) w.I32(x);
        w.U32(0);
    }
    for (const auto* list : {&t.paletteBlocks, &t.paletteCharas, &t.paletteItems}) {
        w.I32(static_cast<int32_t>(list->size()));
        for (const ByteWriter& e : *list) w.Append(e);
    }
    for (const auto* list : {&t.blocks, &t.charas, &t.items}) {
        w.I32(static_cast<int32_t>(list->size()));
        for (const ByteWriter& e : *list) w.I32(t.placementWord).Append(e);
    }
    for (const auto* list : {&t.layers, &t.texts}) {
        w.I32(static_cast<int32_t>(list->size()));
        for (const ByteWriter& e : *list) w.Append(e);
    }
    if (t.bTrailer) w.I32(t.trailer);
    return w;
}

// A background layer of the current layout: 10 fields (56 bytes), the picture.
inline ByteWriter LayerImage(int32_t visible, int32_t fill, int32_t colour, int32_t pass, double factorX,
                             double factorY, int32_t autoX, int32_t autoY, const std::string& picture,
                             double offsetX, double offsetY) {
    ByteWriter w;
    w.U32(10).I32(visible).I32(fill).I32(colour).I32(pass).F64(factorX).F64(factorY).I32(autoX).I32(autoY);
    w.F64(offsetX).F64(offsetY).U32(1);
    StoredString(w, picture);
    return w;
}

inline ByteWriter TextImage(const std::string& text) {
    ByteWriter w;
    w.U32(0).U32(1);
    StoredString(w, text);
    return w;
}

// A hero placement: a player character with a graphic.
inline ByteWriter HeroImage(int32_t v = 753, int16_t column = 2, int16_t row = 3) {
    deffix::Chara c;
    c.control = 0;
    c.graphic = 1;
    c.column = column;
    c.row = row;
    c.carriedItem = -1;
    return deffix::CharaImage(v, c);
}

// A whole stage file of version v: version word, settings, tail.
inline ByteWriter StageFile(int32_t v, const ByteWriter& settings, const Tail& tail) {
    ByteWriter w;
    w.U32(static_cast<uint32_t>(v)).Append(settings).Append(TailImage(tail));
    return w;
}

// A current stage of the given width (and an ordinary height) with a hero.
inline ByteWriter SimpleStageFile(int32_t width, bool bHero = true) {
    auto value = [width](size_t i) -> int32_t {
        const std::string name = Rows()[i].name;
        if (name == "m_nWidth") return width;
        if (name == "m_nHeight") return 15;
        if (name == "m_nSpeedLevel") return 10;
        if (name == "m_nBgm") return 0;
        if (name == "m_nFrameRate") return 60;
        return 0;
    };
    Tail tail;
    if (bHero) tail.charas.push_back(HeroImage());
    return StageFile(753, SettingsImage(753, value), tail);
}

}  // namespace stagefix
