// play/block_chara_list.h
// The block characters of the character list, in list order. The carrier tests of a
// character ask about every block character many times a step, and most stages have
// few or none, so while a logic step runs the list is kept and rebuilt only after a
// block character entered or left the character list, which the list tells it of as a
// watch (the scene keeps it on g_CharaList). Outside a step every request reads the
// character list afresh, so an element made a block character in place is always seen.
// Whether a block character is active, dying or the asking object is left to the
// caller: those change during a step without touching the list.
#pragma once

#include <vector>

#include "play/list_walk.h"

class cStageChara;

class cBlockCharaList : public cListWatch<cStageChara> {
public:
    // The block characters of g_CharaList in its order.
    const std::vector<cStageChara*>& Get();
    // Keeps the list from now on (bKeep 1, built afresh at the next request) or reads
    // the character list at every request again (0).
    void Keep(int bKeep);

    // A character joined or leaves g_CharaList: the kept list is built again when it
    // is a block character (any other leaves the list as it is).
    void Joined(const cStageChara& chara) override;
    void Leaving(const cStageChara& chara) override;
    // Every character leaves g_CharaList.
    void Emptying() override { m_bValid = false; }

private:
    std::vector<cStageChara*> m_vChara;
    bool m_bKept = false;
    bool m_bValid = false;
};

// Keeps the scene's block characters for one logic step.
class cKeptBlockCharas {
public:
    explicit cKeptBlockCharas(cBlockCharaList& list) : m_List(list) { m_List.Keep(1); }
    ~cKeptBlockCharas() { m_List.Keep(0); }
    cKeptBlockCharas(const cKeptBlockCharas&) = delete;
    cKeptBlockCharas& operator=(const cKeptBlockCharas&) = delete;

private:
    cBlockCharaList& m_List;
};
