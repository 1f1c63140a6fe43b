// fuzz/fuzz_objects.cpp
// The fuzz targets of the game objects' two languages, one program started through a
// link per kind (fuzz_expression, fuzz_flow), as fuzz_readers is: an expression text
// evaluated by a character of a stage in play, and a list of flows read as a
// character's flows are read, installed in a character, started and run step by
// step for a bounded number of steps. The stage in play is the tests' recording scene: it
// answers every request of the objects and plays nothing. A box prints its text and
// takes its default answer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/chara_def.h"
#include "content/flow_def.h"
#include "content/record_file.h"
#include "content/serial_record.h"
#include "fuzz/fuzz_input.h"
#include "objects/chara.h"
#include "objects/database_tables.h"
#include "objects/expression.h"
#include "objects/flow.h"
#include "records/project_switches.h"
#include "tests/objects/recording_play_scene.h"

namespace {

enum eObjectKind { kExpression, kFlow };
eObjectKind g_eKind = kExpression;

// The steps a flow runs at most: enough for waits, loops and nested flows to hand over.
constexpr int kFlowSteps = 64;
// The stage variables of a stage in play.
constexpr size_t kStageVariables = 256;

// A character of the stage with another as its target and the hero, both from the
// default definition; flows given are the first one's own.
struct cStageInPlay {
    cRecordingPlayScene scene;
    cChara actor, other;
    explicit cStageInPlay(std::vector<cFlowDef> flows = {}) {
        scene.m_vStageVar.assign(kStageVariables, 0);
        CommonVariables().assign(256, 0);
        cCharaDef def;
        other.InitFromDef(&def, 64, 64, 0);
        def.m_vFlow = std::move(flows);
        actor.InitFromDef(&def, 32, 32, 0);
        actor.SetFlows(actor.m_Def.m_vFlow, 0, -1);
        actor.m_lpTarget = &other;
        scene.m_lpHero = &other;
        scene.m_vCharas = {&actor, &other};
        scene.m_lpActor = &actor;
    }
};

void RunExpression(const uint8_t* data, size_t size) {
    cStageInPlay stage;
    EvaluateExpression(std::string(reinterpret_cast<const char*>(data), size), &stage.actor);
}

// The input is a flow list file: the data version, then the list as a character's.
// Every flow is started, then the character runs its flows step by step as a stage
// character does, until none runs or the steps are used up.
void RunFlows(const uint8_t* data, size_t size) {
    if (!WriteInput(data, size)) return;
    FILE* f = RecordFileOpenReadNative(InputPath());
    if (!f) return;
    std::vector<cFlowDef> flows;
    const bool bRead = ReadFlowList(flows, f);
    RecordFileClose(f);
    if (!bRead) return;
    RemoveDeletedFlows(flows);
    cStageInPlay stage(std::move(flows));
    cChara& actor = stage.actor;
    // A command may add or remove flows: each is found again by its place.
    for (size_t i = 0; i < actor.m_vFlow.size(); ++i) actor.m_vFlow[i].Start();
    const cFlowRunRules rules{false, true};
    for (int step = 0; step < kFlowSteps; ++step) {
        bool bRunning = false;
        for (const cFlow& flow : actor.m_vFlow) bRunning = bRunning || flow.m_bRunning;
        if (!bRunning || actor.RunFlowFrames(0, rules)) break;
        actor.FinishFlowRun();
        stage.scene.m_vCalls.clear();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    BuildDatabaseTables();
    std::string name = (*argv)[0];
    name = name.substr(name.find_last_of('/') + 1);
    if (name == "fuzz_expression") {
        g_eKind = kExpression;
    } else if (name == "fuzz_flow") {
        g_eKind = kFlow;
    } else {
        std::fprintf(stderr, "%s: start this program as fuzz_expression or fuzz_flow (a link to it)\n",
                     name.c_str());
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_nDataVersion = DATA_VERSION;
    if (g_eKind == kExpression)
        RunExpression(data, size);
    else
        RunFlows(data, size);
    return 0;
}
