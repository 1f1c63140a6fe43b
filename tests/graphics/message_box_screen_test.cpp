// tests/graphics/message_box_screen_test.cpp
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/message_box_screen.h"
#include "platform/display.h"
#include "platform/message_box.h"
#include "shell/message_boxes.h"
#include "tests/graphics/graphics_session.h"

namespace {

std::vector<std::string> g_Boxes;

void RecordBox(const char* text, const char*) {
    g_Boxes.push_back(text);
}

TEST(MessageBoxScreen, BoxesShowInAWindowAndOverTheFullScreen) {
    SetHeadlessBoxSink(RecordBox);
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        g_Boxes.clear();
        cGraphicsSession session(mode);
        ASSERT_TRUE(session.Started());
        const bool cursorBefore = DisplayCursorVisible();
        EXPECT_EQ(DDMesBox("text", "caption", 0), 1);
        // The shell's boxes reach the same place while the library runs.
        MesBox("shell", "caption", 0);
        EXPECT_EQ(g_Boxes, (std::vector<std::string>{"text", "shell"}));
        // The cursor is hidden again after a box over the full screen; a window keeps it.
        EXPECT_EQ(DisplayCursorVisible(), cursorBefore);
        EXPECT_EQ(DisplayCursorVisible(), mode.nWindowMode == 1);
    }
    SetHeadlessBoxSink(nullptr);
}

}  // namespace
