// tests/frontend/save_leftovers_test.cpp
#include "frontend/save_leftovers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/report_log.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

// Only the player's own folders under user_data are cleared; the project's are not.
TEST(SaveLeftovers, TemporariesOfEndedSavesGoFromTheUserFoldersOnly) {
    // The temporary folder becomes the current one, so the relative paths below stay inside it.
    TempDir dir(true);
    // The log must be open before the removal, because its text is checked at the end.
    ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
    const std::string kTemp = ".tmp999999999_0";  // no process has this id
    const struct {
        std::string file;
        bool bStays;
    } kFiles[] = {
        {"user_data/Window.dat", true},
        {"user_data/Window.dat" + kTemp, false},
        {"user_data/story/Story01.dat" + kTemp, false},
        {"user_data/free/w.rkg" + kTemp, false},
        {"user_data/rpl4/w_00.rpl4_753" + kTemp, false},
        {"data/System.dat" + kTemp, true},
        {"data/stg4/w.stg4_753" + kTemp, true},
    };
    for (const auto& f : kFiles) {
        fs::create_directories(fs::path(f.file).parent_path());
        std::ofstream(f.file) << "x";
    }
    RemoveSaveLeftovers();
    for (const auto& f : kFiles) {
        SCOPED_TRACE(f.file);
        // Only entries that carry the suffix and lie under user_data may go. Window.dat without it
        // stays, and so do the suffixed files under data.
        EXPECT_EQ(fs::exists(f.file), f.bStays);
    }
    std::ifstream in("Report_Game.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(log.find("user_data\\story : 1 unfinished save file(s) of an ended run removed"), std::string::npos)
        << log;
    // The search includes stg4 because "data\" alone would also match inside "user_data\story".
    EXPECT_EQ(log.find("data\\stg4"), std::string::npos);
}
