// tests/shell/scene_manager_test.cpp
#include "shell/scene_manager.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "shell/frame_timing.h"
#include "shell/input_state.h"
#include "shell/main_window_handle.h"
#include "shell/system_ini.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace scene_manager_test {

namespace {

// What happened, in order, across the fake scenes and the fake graphics.
std::vector<std::string> g_Log;

// Logs its type number when run and when deleted, so one list shows the order of events across
// scenes. The Base parameter lets the play fake derive from the richer play base and keep the same
// logging.
template <int kType, class Base = cSceneBase>
class cFakeScene : public Base {
public:
    ~cFakeScene() override { g_Log.push_back("delete " + std::to_string(kType)); }
    int RunFrame() override {
        g_Log.push_back("run " + std::to_string(kType));
        return 1;
    }
};

// Its settings and results are static because the manager builds the object itself through the
// factory: a test can set the rate before the scene exists and read the shown count without
// holding a pointer to it.
class cFakePlay : public cFakeScene<4, cPlaySceneBase> {
public:
    int RunFrame() override {
        if (s_bSlow) Sleep(2);
        return cFakeScene<4, cPlaySceneBase>::RunFrame();
    }
    static inline bool s_bSlow = false;
    int StageFrameRate() const override { return s_nRate; }
    void SetFpsShown(int fps) override { s_nFpsShown = fps; }
    static inline int s_nRate = 60;
    static inline int s_nFpsShown = -1;
};

// Each instantiation is a plain function that the factory table can hold. Type 4 has its own maker
// because the play slot needs a scene derived from cPlaySceneBase.
template <int kType>
cSceneBase* Make() {
    g_Log.push_back("make " + std::to_string(kType));
    return new cFakeScene<kType>;
}
cSceneBase* MakePlay() {
    g_Log.push_back("make 4");
    return new cFakePlay;
}
// Plays the part of a factory whose allocation failed.
cSceneBase* MakeNothing() {
    return nullptr;
}

// The "(%2d)" part of the frame-rate text.
std::string Average(const std::string& text) {
    const size_t open = text.find('(');
    // Takes what lies between the bracket and the last character, which must be the closing one.
    // For "FPS60( 2)" the bracket is at 5 and the length is 9, so two characters from 6 on are
    // kept: " 2", padding included.
    return open == std::string::npos ? "" : text.substr(open + 1, text.size() - open - 2);
}

// The text is a copy, so a record stays valid whatever the caller does with its buffer after the
// draw call.
struct cDrawn {
    int nFont, x, y, bRect;
    std::string text;
};
std::vector<cDrawn> g_Drawn;
int g_nBackEnd = 0;
int g_nRestoreResult = 1;
std::vector<int> g_Presents;  // bNoVBlankWait of each present

int BackEnd() {
    return g_nBackEnd;
}
int Restore() {
    g_Log.push_back("restore");
    return g_nRestoreResult;
}
void DrawText(int nFont, int x, int y, int bRect, const char* text) {
    g_Drawn.push_back({nFont, x, y, bRect, text});
}
int Present(int, int bNoVBlankWait) {
    g_Log.push_back("present");
    g_Presents.push_back(bNoVBlankWait);
    return 1;
}

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Log.clear();
        g_Drawn.clear();
        g_Presents.clear();
        g_nBackEnd = 0;
        g_nRestoreResult = 1;
        cFrameGraphics g;
        g.pfnBackEnd = BackEnd;
        g.pfnRestoreDirectDraw = Restore;
        g.pfnDrawText = DrawText;
        g.pfnPresent = Present;
        SetFrameGraphics(g);
        RegisterSceneFactory(0, Make<0>);
        RegisterSceneFactory(1, Make<1>);
        RegisterSceneFactory(2, Make<2>);
        RegisterSceneFactory(3, Make<3>);
        RegisterSceneFactory(4, MakePlay);
        RegisterSceneFactory(5, Make<5>);
        g_SystemIni.nShowFps = 0;
        // The frame statistics and the timing outlive a manager, so without these resets the
        // averages and waits of one test would run into the next.
        ResetFrameStats();
        ResetFrameTiming();
    }
    void TearDown() override {
        // The scenes go first, while the fixture's hooks are still in place; then the global
        // tables are emptied so that no later test calls into these fakes.
        m_Manager.DeleteAllScenes();
        for (int t = 0; t < kSceneTypes; ++t) RegisterSceneFactory(t, nullptr);
        SetFrameGraphics(cFrameGraphics{});
        g_SystemIni.nShowFps = 0;
        SetHeadlessBoxSink(nullptr);
    }
    // Every front-end scene at once (the manager itself never holds more than one).
    void MakeFrontEndScenes() {
        // The pointers are overwritten without a delete, so all five must be null beforehand. From
        // here on the manager owns the scenes and deletes them.
        m_Manager.m_lpTitle = new cFakeScene<0>;
        m_Manager.m_lpWorldMap = new cFakeScene<1>;
        m_Manager.m_lpMapMenu = new cFakeScene<2>;
        m_Manager.m_lpStageSelect = new cFakeScene<3>;
        m_Manager.m_lpOption = new cFakeScene<5>;
        g_Log.clear();
    }
    cSceneManager m_Manager;
};

}  // namespace

TEST_F(SceneManagerTest, PlayTypeIsMadeAndRunInTheSameFrameThenPresented) {
    m_Manager.m_nScene = SCENE_PLAY;
    EXPECT_EQ(m_Manager.GameFrame(g_InputStates), 1);
    // The scene is built, run and presented within one call, so a change of type costs no empty
    // frame.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"make 4", "run 4", "present"}));
    ASSERT_NE(m_Manager.PlayScene(), nullptr);
    // Leaving play deletes the scene.
    m_Manager.m_nScene = SCENE_TITLE;
    m_Manager.GameFrame(g_InputStates);
    EXPECT_EQ(m_Manager.PlayScene(), nullptr);
}

TEST_F(SceneManagerTest, DirectDrawRestoresFirstAndALostPrimaryEndsTheGame) {
    g_nBackEnd = 1;
    m_Manager.m_nFps = 1000;  // no real wait between the frames
    EXPECT_EQ(m_Manager.GameFrame(g_InputStates), 1);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"restore", "make 0", "run 0", "present"}));
    g_Log.clear();
    g_nRestoreResult = 0;
    // A failed restore ends the frame at once with 0: no scene is run and nothing is presented.
    EXPECT_EQ(m_Manager.GameFrame(g_InputStates), 0);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"restore"}));
    // Direct3D restores through the window thread, never here.
    g_nBackEnd = 2;
    g_Log.clear();
    EXPECT_EQ(m_Manager.GameFrame(g_InputStates), 1);
    // There is no "make 0" here because the title scene of the first frame is still held; the
    // failed restore left it alone.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"run 0", "present"}));
}

TEST_F(SceneManagerTest, SwitchDeletesTheOthersInItsOrderAndBuildsAnew) {
    MakeFrontEndScenes();
    m_Manager.SwitchScene(SCENE_PLAY);
    // The map menu (2) goes before the world map (1), unlike in DeleteAllScenes, and the new scene
    // is made only after the old ones are gone.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"delete 0", "delete 2", "delete 1", "delete 3", "delete 5",
                                               "make 4"}));
    g_Log.clear();
    // Switching to the type already held neither deletes nor makes anything.
    m_Manager.SwitchScene(SCENE_PLAY);
    EXPECT_TRUE(g_Log.empty());
    // World map to its menu and back: the world map is a new object.
    m_Manager.SwitchScene(SCENE_WORLDMAP);
    m_Manager.SwitchScene(SCENE_MAPMENU);
    EXPECT_EQ(m_Manager.m_lpWorldMap, nullptr);
    g_Log.clear();
    m_Manager.SwitchScene(SCENE_WORLDMAP);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"delete 2", "make 1"}));
    // The fake does not set the state itself, so -1 is the value a newly made scene starts with.
    EXPECT_EQ(m_Manager.m_lpWorldMap->m_nState, -1);
}

TEST_F(SceneManagerTest, DeleteAllTakesPlayLastAndAnOutOfRangeTypeKeepsNothing) {
    MakeFrontEndScenes();
    m_Manager.m_lpGame = new cFakePlay;
    g_Log.clear();
    m_Manager.DeleteAllScenes();
    EXPECT_EQ(g_Log, (std::vector<std::string>{"delete 0", "delete 1", "delete 2", "delete 3", "delete 5",
                                               "delete 4"}));
    for (int t = 0; t < kSceneTypes; ++t) EXPECT_EQ(m_Manager.SceneOf(t), nullptr);
    MakeFrontEndScenes();
    // The types with a scene are 0 to 5, so 6 matches none of them: all the held scenes are
    // deleted and none is made.
    m_Manager.SwitchScene(6);
    for (int t = 0; t < kSceneTypes; ++t) EXPECT_EQ(m_Manager.SceneOf(t), nullptr);
}

TEST_F(SceneManagerTest, AFailedAllocationShowsTheBoxClosesAndRunsNoFrame) {
    // Static, because a lambda passed as a plain function pointer cannot capture a local.
    static std::string s_Box;
    SetHeadlessBoxSink([](const char* text, const char*) { s_Box = text; });
    RegisterSceneFactory(SCENE_TITLE, MakeNothing);
    EXPECT_EQ(m_Manager.GameFrame(g_InputStates), 1);
    EXPECT_EQ(
        s_Box,
        "\x83\x81\x83\x82\x83\x8A\x82\xAA\x95\x73\x91\xAB\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x49");
    // The frame still goes through to its present and returns 1; only the run of the scene drops
    // out.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"present"}));
}

TEST_F(SceneManagerTest, FrameRateTextAveragesEverySixteenthFrameAtTheModesPlace) {
    m_Manager.m_nScene = SCENE_PLAY;
    g_SystemIni.nShowFps = 0;
    m_Manager.GameFrame(g_InputStates);
    EXPECT_TRUE(g_Drawn.empty());

    // The value 7 stands for a setting other than 0, 1 and 2, and is drawn just as 1 is.
    struct {
        int nShowFps, nFont, x, y, bRect;
    } const kCases[] = {{1, 1, 495, 463, 1}, {2, 0, 549, 469, 0}, {7, 1, 495, 463, 1}};
    cFakePlay::s_bSlow = true;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nShowFps);
        g_SystemIni.nShowFps = c.nShowFps;
        // Each mode must start with an empty ring, or its fifteenth frame would already show the
        // average left by the mode before.
        ResetFrameStats();
        g_Drawn.clear();
        for (int i = 0; i < 16; ++i) m_Manager.GameFrame(g_InputStates);
        ASSERT_EQ(g_Drawn.size(), 16u);
        EXPECT_EQ(g_Drawn[0].nFont, c.nFont);
        EXPECT_EQ(g_Drawn[0].x, c.x);
        EXPECT_EQ(g_Drawn[0].y, c.y);
        EXPECT_EQ(g_Drawn[0].bRect, c.bRect);
        // "FPS%2d(%2d)": the average stays 0 until the ring has gone round once, and
        // every frame here lasts at least 2 ms.
        EXPECT_EQ(g_Drawn[0].text.substr(0, 3), "FPS");
        EXPECT_EQ(Average(g_Drawn[14].text), " 0");
        EXPECT_GE(std::stoi(Average(g_Drawn[15].text)), 2);
    }
    cFakePlay::s_bSlow = false;
    // The frames-per-second count reaches the play scene.
    EXPECT_EQ(cFakePlay::s_nFpsShown, std::stoi(g_Drawn.back().text.substr(3)));
}

TEST_F(SceneManagerTest, APlaySceneAboveSixtyPresentsWithoutTheVerticalBlank) {
    m_Manager.m_nScene = SCENE_PLAY;
    cFakePlay::s_nRate = 60;
    m_Manager.GameFrame(g_InputStates);
    cFakePlay::s_nRate = 61;
    m_Manager.GameFrame(g_InputStates);
    cFakePlay::s_nRate = 60;
    // The limit lies between 60 and 61: the first present waits for the vertical blank (0), the
    // second does not (1). The rate is asked anew for each frame, as the same scene serves both.
    EXPECT_EQ(g_Presents, (std::vector<int>{0, 1}));
}

TEST_F(SceneManagerTest, UnregisteredTypesRunTheStandIn) {
    for (int t = 0; t < kSceneTypes; ++t) RegisterSceneFactory(t, nullptr);
    static int s_nClears = 0;
    // Starts from the hooks already set and adds only the clear, so the other fakes stay in use.
    cFrameGraphics g = FrameGraphics();
    g.pfnClearBackBuffer = [] { ++s_nClears; };
    SetFrameGraphics(g);
    for (int t : {SCENE_TITLE, SCENE_PLAY}) {
        m_Manager.m_nScene = t;
        m_Manager.GameFrame(g_InputStates);
    }
    EXPECT_EQ(s_nClears, 2);
    EXPECT_NE(m_Manager.PlayScene(), nullptr);
}

}  // namespace scene_manager_test
