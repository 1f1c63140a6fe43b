// play/block_chara_list.cpp
#include "play/block_chara_list.h"

#include "play/play_scene.h"

const std::vector<cStageChara*>& cBlockCharaList::Get() {
    if (m_bKept && m_bValid) return m_vChara;
    m_vChara.clear();
    for (cStageChara& c : g_CharaList)
        if (c.m_Def.m_bBlockChara) m_vChara.push_back(&c);
    // Valid only while keeping is on; otherwise every Get gathers the list anew.
    m_bValid = m_bKept;
    return m_vChara;
}

void cBlockCharaList::Keep(int bKeep) {
    m_bKept = bKeep != 0;
    m_bValid = false;
}

void cBlockCharaList::Joined(const cStageChara& chara) {
    if (chara.m_Def.m_bBlockChara) m_bValid = false;
}

void cBlockCharaList::Leaving(const cStageChara& chara) {
    // The kept list points into g_CharaList, so it is gathered again rather than serve a pointer
    // to a character that left.
    if (chara.m_Def.m_bBlockChara) m_bValid = false;
}
