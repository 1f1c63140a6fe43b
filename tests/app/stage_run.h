// tests/app/stage_run.h
// The player run as a process on a copy of the bundled game with the first stage given
// on the command line (direct play), for the runs of the rankings and the dialogs: the
// user options it starts with, the ranking file it leaves as the dump tool prints it,
// and cells of the pictures it saves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "platform/bitmap_file.h"
#include "tests/app/player_process.h"
#include "tests/support/byte_writer.h"

namespace stage_run {

using namespace player_process;

// The bundled game's first stage: a short walk right to the goal star past four coins
// on the ground (40 points); a jump on the way takes one of the three coins above (50).
inline const char* const kStage = "default/stg4/s01-1.stg4_753";
// The clear, a wait well past the banner until the result shows, the decide button
// pressed afresh to leave.
inline const char* const kWalkClear = "300 R\n200 -\n5 A\n";
inline const char* const kJumpClear = "180 R\n15 R A\n120 R\n200 -\n5 A\n";
// The ranking file of a direct play of that stage.
inline const char* const kRankingFile = "user_data/free/s01.rkg";

// "user_data\Option.dat": the version word, the four options (colour table, music,
// sound-effect volume, ranking entry mode), the name as a string of the record.
inline ByteWriter OptionDat(int32_t nEntryMode, const std::string& name, int32_t nPalette = 0,
                            int32_t bBgm = 1, int32_t nSeVolume = 7) {
    ByteWriter b;
    b.U32(753).U32(4).I32(nPalette).I32(bBgm).I32(nSeVolume).I32(nEntryMode).U32(1);
    b.U32(static_cast<uint32_t>(name.size() + 1));
    b.Bytes(name).U8(0);
    return b;
}

// A copy of the bundled game at `game` with the given settings file.
inline void MakeGame(const fs::path& game, const std::string& systemIni) {
    ASSERT_TRUE(CopyBundledGame(game));
    WriteText(game / "System.ini", systemIni);
    fs::create_directories(game / "user_data");
}

inline void SetOptions(const fs::path& game, int32_t nEntryMode, const std::string& name) {
    ASSERT_TRUE(OptionDat(nEntryMode, name).WriteTo((game / "user_data" / "Option.dat").string()));
}

// A scripted run of the stage in the game; its pictures go to `pictures`.
inline cPlayerResult PlayStage(const fs::path& game, const fs::path& pictures, const std::string& script) {
    const fs::path scriptFile = pictures.string() + ".txt";
    WriteText(scriptFile, script);
    return RunPlayer({"--script", scriptFile.string(), "--bmp", pictures.string(), game.string(), kStage},
                     pictures.parent_path());
}

struct cRankRow {
    int nUsed = 0;
    int nScore = 0;
    std::string strName;
    bool operator==(const cRankRow&) const = default;
};

// The rows of the first table (the score) of a ranking file, as the dump tool prints them.
inline std::vector<cRankRow> ScoreRows(const fs::path& file) {
    const fs::path out = file.string() + ".dump";
    const std::string command = Quote((BuildDir() / "tools" / "datadump" / "datadump").string()) +
                                " --ranking " + Quote(file.string()) + " >" + Quote(out.string()) + " 2>&1";
    EXPECT_EQ(RunCommand(command), 0) << Slurp(out);
    const std::string dump = Slurp(out);
    static const std::regex kRow(
        "\"m_bUsed\": (\\d+),\\s*\"m_nScore\": (-?\\d+),\\s*\"m_strName\": \"([^\"]*)\"");
    std::vector<cRankRow> rows;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), kRow); it != std::sregex_iterator(); ++it) {
        rows.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), (*it)[3]});
        if (rows.size() == 20) break;  // the first table ends here
    }
    return rows;
}

inline cBitmapImage ReadPicture(const fs::path& file) {
    const std::string bytes = Slurp(file);
    cBitmapImage image;
    std::string error;
    EXPECT_TRUE(ReadBitmapBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, &error))
        << file << ": " << error;
    return image;
}

// The pixels of the w x h cell at (x, y), row by row.
inline std::vector<uint32_t> Cell(const cBitmapImage& image, int x, int y, int w = 16, int h = 16) {
    std::vector<uint32_t> cell;
    if (x < 0 || y < 0 || x + w > image.nWidth || y + h > image.nHeight) return cell;
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) cell.push_back(image.PixelArgb(col, row));
    return cell;
}

}  // namespace stage_run
