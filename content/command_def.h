// content/command_def.h
// One stored command of a flow or of an item's command list: its kind, integer
// parameters, text, nested flows, and the movement and shot parameter records held
// through shared pointers. Copies always copy the parameter records, so no two
// commands share one.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "content/ed_move.h"
#include "content/ed_shot.h"
#include "content/serial_record.h"

class cFlowDef;

class cCommandDef : public cSerialRecord {
public:
    // Registered at g_nDataVersion, cleared, no parameter records, sound on screen only.
    cCommandDef();
    // A copy as the assignment makes it: the parameter records are copied.
    cCommandDef(const cCommandDef& src);
    cCommandDef(cCommandDef&& src) noexcept;
    cCommandDef& operator=(const cCommandDef& src);
    cCommandDef& operator=(cCommandDef&& src) noexcept;
    ~cCommandDef() override;

    // The image, the move and shot records (each behind an int32 0 or 1), the nested
    // flows and the parameters; then the upgrades of older versions, the removal of
    // deleted nested flows unless they are kept, and NormalizeCommand.
    bool Read(FILE* f) override;
    bool Write(FILE* f) override;

    // All zeros, no parameter records, m_bSoundOnScreen 1.
    void SetDefaults();
    // A new record with the defaults of a new movement / shot record.
    void CreateMove();
    void CreateShot();
    // The own record released, then a copy of the source's record (empty stays empty).
    void CopyMove(const boost::shared_ptr<cEdMove>& src);
    void CopyShot(const boost::shared_ptr<cEdShot>& src);

    // Gives a kind that stores a movement or shot record one when it has none (a file
    // without it, or a command built in code); bReport logs each record added.
    void EnsureParamRecords(bool bReport);

    // Palette references of the shot record and of "get an item" reset when they lie
    // outside the common or the stage palette; then the nested flows.
    void ValidateCommandRefs();

    // True when the kind stores a movement / shot record.
    bool NeedsMove() const;
    bool NeedsShot() const;
    // The kind as a character command number (system kinds k from 2 on are character
    // kinds k + 15); -1 for a system command without a character counterpart.
    int32_t CharaKind() const;

    int8_t m_bSystemCommand = 0;
    int8_t m_byType = 0;
    std::vector<int32_t> m_vParam;
    std::string m_strText;
    boost::shared_ptr<cEdMove> m_spMove;
    boost::shared_ptr<cEdShot> m_spShot;
    int16_t m_nDuration = 0;  // 1/10 s
    int16_t m_nDurationStep = 0;
    int8_t m_bNoWait = 0;
    int16_t m_nSound = 0;
    int8_t m_bSoundOnScreen = 1;
    int16_t m_nAnime = 0;
    std::vector<cFlowDef> m_vFlow;

protected:
    void RegisterFields(int32_t nVersion) override;
};

// The parameter count of a kind; -1 for a type outside its command table.
int32_t CommandParamCount(int8_t bSystemCommand, int8_t byType);

// Database references reset when out of range of the loaded databases, the parameter
// count made that of the kind, a sword's time taken from its sword type, and the
// nested flows normalised. A type outside the command tables becomes the empty kind 0
// (it does nothing) and is logged.
void NormalizeCommand(cCommandDef& command);

// The upgrades of a command read from a file older than the current version; v is
// the file's version. Types and parameters are those stored by that version.
void UpgradeCommand(cCommandDef& command, int32_t v);

bool ReadCommandList(std::vector<cCommandDef>& list, FILE* f);
bool WriteCommandList(std::vector<cCommandDef>& list, FILE* f);

// Commands may hold flows that hold commands; deeper nesting than this is refused
// when reading (the editor nests one level).
constexpr int kMaxFlowNesting = 32;
