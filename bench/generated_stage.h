// bench/generated_stage.h
// A large generated stage for the benchmarks: rows x columns placed blocks, placed
// characters with flows, items and a stage palette.
#pragma once

#include <string>

#include "content/stage_data.h"

// Builds a stage of a chosen size in a local cStageData and saves it to a file for a benchmark to
// load. WriteGeneratedStage fills the palette, then the blocks, characters and items, taking its
// flows from MakeFlow; the result depends on nothing but the sizes. The defaults give 500 x 100 =
// 50,000 blocks.
struct cStageSize {
    int nColumns = 500;
    int nRows = 100;
    int nCharas = 3000;
    int nItems = 500;
};

// Command types cycle through 0 to 3, so a flow of 4 holds one of each and a flow of 2 holds types
// 0 and 1.
inline cFlowDef MakeFlow(int nCommands) {
    cFlowDef flow;
    flow.m_byTrigger = 1;
    for (int i = 0; i < nCommands; ++i) {
        cCommandDef command;
        command.m_byType = static_cast<int8_t>(i % 4);
        command.m_nDuration = 10;
        command.EnsureParamRecords(false);
        flow.m_vCommand.push_back(command);
    }
    return flow;
}

// The stage is built outside g_Stage so that the load starts from an empty one.
inline bool WriteGeneratedStage(const std::string& path, const cStageSize& size) {
    const int kColumns = size.nColumns, kRows = size.nRows, kCharas = size.nCharas, kItems = size.nItems;
    cStageData stage;
    stage.m_nWidth = kColumns;
    stage.m_nHeight = kRows;
    for (int i = 0; i < 50; ++i) {
        stage.m_StagePalette.m_vBlock.emplace_back();
        stage.m_StagePalette.m_vBlock.back().m_nGraphic = static_cast<int16_t>(i + 1);
        stage.m_StagePalette.m_vChara.emplace_back();
        stage.m_StagePalette.m_vChara.back().m_vFlow.push_back(MakeFlow(4));
        stage.m_StagePalette.m_vItem.emplace_back();
    }
    // One record is reused for all blocks: push_back copies it, so only the position changes
    // between them.
    cBlockDef block;
    block.m_nGraphic = 3;
    block.m_strName = "ground";
    stage.m_vPlacedBlock.reserve(kColumns * kRows);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // Positions are stored in 16 bits, so columns and rows must stay within 32,767.
            block.m_nColumn = static_cast<int16_t>(c);
            block.m_nRow = static_cast<int16_t>(r);
            stage.m_vPlacedBlock.push_back(block);
        }
    }
    cCharaDef chara;
    chara.m_nGraphic = 1;
    chara.m_nCarriedItem = -1;
    chara.m_strName = "walker";
    chara.m_vFlow = {MakeFlow(4), MakeFlow(4), MakeFlow(2)};
    for (int i = 0; i < kCharas; ++i) {
        chara.m_byControl = i == 0 ? 0 : 1;  // the first one is the hero
        // Fills the stage row by row: with 500 columns, character 1203 lands in column 203 of row
        // 2. The column count must not be zero.
        chara.m_nColumn = static_cast<int16_t>(i % kColumns);
        chara.m_nRow = static_cast<int16_t>(i / kColumns);
        stage.m_vPlacedChara.push_back(chara);
    }
    cItemDef item;
    item.m_nGraphic = 2;
    for (int i = 0; i < kItems; ++i) {
        item.m_nColumn = static_cast<int16_t>(i);
        stage.m_vPlacedItem.push_back(item);
    }
    return stage.Save(path.c_str());
}
