// tests/objects/chara_fixtures.h
// Small builders for the tests of characters and flows: commands of a kind tagged
// with a number (kept in m_nSound, which nothing here reads), flows of them, a
// character set up in a recording play scene, and a handler that records the tags of
// the commands it runs.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "content/command_def.h"
#include "content/flow_def.h"
#include "objects/chara.h"
#include "objects/command_dispatch.h"
#include "tests/objects/recording_play_scene.h"

namespace charafix {

inline cCommandDef Cmd(int nKind, int bNoWait = 0, int nTag = 0) {
    cCommandDef c;
    c.m_byType = static_cast<int8_t>(nKind);
    c.m_bNoWait = static_cast<int8_t>(bNoWait);
    c.m_nSound = static_cast<int16_t>(nTag);
    c.m_vParam.assign(std::max(CommandParamCount(0, c.m_byType), 2), 0);
    return c;
}

// A command of the kind whose first parameters are the given values.
inline cCommandDef CmdWith(int nKind, const std::vector<int32_t>& params) {
    cCommandDef c = Cmd(nKind);
    if (c.m_vParam.size() < params.size()) c.m_vParam.resize(params.size());
    std::copy(params.begin(), params.end(), c.m_vParam.begin());
    return c;
}

inline cCommandDef Loop(int nCount, int nLength) {
    cCommandDef c = Cmd(CMD_LOOP);
    c.m_vParam[0] = nCount;
    c.m_vParam[1] = nLength;
    return c;
}

inline std::vector<int> Tags(const std::vector<cCommandDef>& commands) {
    std::vector<int> v;
    for (const cCommandDef& c : commands) v.push_back(c.m_nSound);
    return v;
}

inline cFlowDef Flow(int nTrigger, std::vector<cCommandDef> commands, int nLock = 0, int nId = 0) {
    cFlowDef f;
    f.m_byTrigger = static_cast<int8_t>(nTrigger);
    f.m_byLockLetter = static_cast<int8_t>(nLock);
    f.m_byId = static_cast<int8_t>(nId);
    f.m_vCommand = std::move(commands);
    return f;
}

// The tags of the commands run by the swapped-in handlers, in order.
inline std::vector<int>& RunLog() {
    static std::vector<int> s_vLog;
    return s_vLog;
}

inline int RecordTag(cChara*, cCommandInstance* lpInstance) {
    RunLog().push_back(lpInstance->m_lpCmd->m_nSound);
    return 0;
}

// Runs the given character kinds through RecordTag while it lives.
class HandlerSwap {
public:
    explicit HandlerSwap(std::vector<int> kinds) : m_vKinds(std::move(kinds)) {
        RunLog().clear();
        for (int k : m_vKinds) {
            m_vSaved.push_back(CharaCommandHandlers[k]);
            CharaCommandHandlers[k] = RecordTag;
        }
    }
    ~HandlerSwap() {
        for (size_t i = 0; i < m_vKinds.size(); ++i) CharaCommandHandlers[m_vKinds[i]] = m_vSaved[i];
    }
    HandlerSwap(const HandlerSwap&) = delete;
    HandlerSwap& operator=(const HandlerSwap&) = delete;

private:
    std::vector<int> m_vKinds;
    std::vector<CharaCommandHandler> m_vSaved;
};

// A character set up from a default definition with the given flows installed.
struct Stage {
    explicit Stage(std::vector<cFlowDef> flows = {}, int nSpeedLevel = 1) : scene(nSpeedLevel) {
        cCharaDef def;
        def.m_vFlow = std::move(flows);
        chara.InitFromDef(&def, 0, 0, 0);
        chara.SetFlows(chara.m_Def.m_vFlow, 0, -1);
        scene.m_lpActor = &chara;
    }
    cRecordingPlayScene scene;
    cChara chara;
};

}  // namespace charafix
