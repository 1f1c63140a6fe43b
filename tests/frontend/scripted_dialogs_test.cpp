// tests/frontend/scripted_dialogs_test.cpp
// The launcher and the name entry answered by script lines, as an unattended run
// answers them, with the picture each leaves: the launcher over black (it runs before
// the first frame), the name entry over the frozen frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/launcher_dialogs.h"
#include "platform/dialog_answers.h"
#include "platform/dialog_drawing.h"
#include "platform/display.h"
#include "platform/file_system.h"
#include "platform/message_queue.h"
#include "platform/pixel_layout.h"
#include "platform/window.h"
#include "platform/window_events.h"
#include "records/user_options.h"
#include "shell/scene_manager.h"
#include "shell/system_ini.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace scripted_dialogs_test {

namespace {

constexpr uint32_t kFrameColour = 0x4080C0;

struct cPicture {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    uint32_t At(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] &
               0xFFFFFF;
    }
    // Dots of the colour inside a rectangle.
    int Count(int l, int t, int r, int b, uint32_t colour) const {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += At(x, y) == colour;
        return n;
    }
};
std::vector<cPicture> g_Pictures;

class ScriptedDialogsTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        CreateDirectoryA("user_data");
        m_SavedIni = g_SystemIni;
        g_BootRecord = cBootRecord();
        g_Pictures.clear();
        SetDialogPictureSink([](HWND, const std::vector<uint32_t>& pixels, int width, int height) {
            g_Pictures.push_back(cPicture{pixels, width, height});
        });
    }
    void TearDown() override {
        DialogFixture::TearDown();
        g_SystemIni = m_SavedIni;
        g_BootRecord = cBootRecord();
        g_SceneManager.m_nTitleChoice = 0;
        g_Option.m_strName.clear();
    }
    static void Answer(std::initializer_list<const char*> lines) {
        for (const char* line : lines) ASSERT_TRUE(QueueDialogAnswer(line)) << line;
    }
    TempDir m_Dir{true};
    SYSTEMINI m_SavedIni{};
};

}  // namespace

TEST_F(ScriptedDialogsTest, TheLauncherTakesTheScriptedChoiceOverBlack) {
    const struct {
        std::vector<const char*> lines;
        int want;  // the renderer setting after the start
    } kCases[] = {
        {{"click 1003", "click 1000"}, 0},  // DirectDraw, then start
        {{"click 1003", "click 1002", "ok"}, 1},
        {{}, 1},  // none left: the default button starts Direct3D
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.lines.size());
        g_BootRecord = cBootRecord();
        g_SystemIni.nDirect3D = 2;
        g_Pictures.clear();
        for (const char* line : c.lines) ASSERT_TRUE(QueueDialogAnswer(line));
        ASSERT_TRUE(RunLauncherAtStart());
        EXPECT_EQ(g_SystemIni.nDirect3D, c.want);
        EXPECT_FALSE(HasDialogAnswers());
        ASSERT_EQ(g_Pictures.size(), 1u);
        EXPECT_EQ(g_Pictures[0].At(0, 0), 0u);  // black around it
        EXPECT_GT(g_Pictures[0].Count(0, 0, 640, 480, 0xD4D0C8), 10000);
    }
}

TEST_F(ScriptedDialogsTest, TheNameEntryTakesScriptedTextOverTheFrozenFrame) {
    cPixelBuffer frame;
    frame.Allocate(640, 480, LayoutX8R8G8B8());
    for (int y = 0; y < 480; ++y) std::fill_n(reinterpret_cast<uint32_t*>(frame.Row(y)), 640, kFrameColour);
    DisplaySubmitFrame(frame, nullptr);
    g_SceneManager.m_nTitleChoice = 5;  // from the option item: the option's name
    g_Option.m_strName = "xyz";
    Answer({"text abc", "ok"});
    RunNameEntry();
    EXPECT_EQ(g_Option.m_strName, "abc");
    ASSERT_EQ(g_Pictures.size(), 1u);
    const cPicture& p = g_Pictures[0];
    EXPECT_EQ(p.At(0, 0), kFrameColour);
    EXPECT_EQ(p.At(639, 479), kFrameColour);
    EXPECT_GT(p.Count(0, 0, 640, 480, 0xD4D0C8), 1000);  // the dialog's face
    EXPECT_GT(p.Count(0, 0, 640, 480, 0xFFFFFF), 100);   // the edit holding "abc"
}

}  // namespace scripted_dialogs_test
