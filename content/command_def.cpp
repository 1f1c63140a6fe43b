// content/command_def.cpp
#include "content/command_def.h"

#include <boost/make_shared.hpp>

#include <algorithm>

#include "content/command_vocabulary.h"
#include "content/database.h"
#include "content/flow_def.h"
#include "content/flow_switches.h"
#include "content/palette_refs.h"
#include "content/palette_sizes.h"
#include "content/record_context.h"
#include "content/record_list.h"
#include "shell/report_log.h"

namespace {

// Character command kinds that the normalisation and the reference checks name.
enum : int32_t {
    // These numbers belong to the character numbering, so system commands must pass through
    // CharaKind before they are compared. Kinds 11 to 15 have to stay consecutive, because
    // NeedsShot and ValidateCommandRefs test them as ranges.
    kCmdShot = 11,
    kCmdSword = 12,
    kCmdSummonBlock = 13,
    kCmdSummonChara = 14,
    kCmdSummonItem = 15,
    kCmdWarp = 20,
    kCmdGetItem = 25,
    kCmdAnimeSet = 27,
    kCmdAnime = 28,
    kCmdEffect = 29,
    kCmdCharaEffect = 30,
    kCmdScrEffect = 31,
    kCmdPicture = 32,
    kCmdSound = 35,
    kCmdBgm = 36,
};

// A sword's time is the sum of its frames' times, kept within what the field shows.
constexpr int32_t kMaxSwordDuration = 9999;

// Stored indices are compared unsigned, so negative ones count as out of range too.
template <class V>
bool OutOfRange(int32_t nIndex, const V& list) {
    return IndexOutside(nIndex, list.size());
}

// A negative count is treated as 0, so every index is then out of range. Cast directly, -1 would
// become a huge size and let nearly any index through.
bool OutOfCount(int32_t nIndex, int32_t nCount) {
    return IndexOutside(nIndex, static_cast<size_t>(std::max(nCount, 0)));
}

// A parameter that is not there reads as 0, so callers need not check the length of the list.
int32_t ParamAt(const cCommandDef& c, size_t k) {
    return k < c.m_vParam.size() ? c.m_vParam[k] : 0;
}

// Nesting depth of the command being read on this thread (stage files are read on
// their own thread).
thread_local int t_nReadDepth = 0;

// Ties the depth to a scope, so the counter also goes down again when reading the nested flows
// fails and Read returns early.
struct cReadDepth {
    cReadDepth() { ++t_nReadDepth; }
    ~cReadDepth() { --t_nReadDepth; }
};

void NormalizeOwnFields(cCommandDef& c);

}  // namespace

// Registers before the defaults, since Clear in SetDefaults works on the registered members.
cCommandDef::cCommandDef() {
    Register(g_nDataVersion);
    SetDefaults();
}

// Each member straight from the source (no empty command built first); the parameter
// records copied as the assignment copies them.
cCommandDef::cCommandDef(const cCommandDef& src)
    : cSerialRecord(),
      m_bSystemCommand(src.m_bSystemCommand),
      m_byType(src.m_byType),
      m_vParam(src.m_vParam),
      m_strText(src.m_strText),
      m_nDuration(src.m_nDuration),
      m_nDurationStep(src.m_nDurationStep),
      m_bNoWait(src.m_bNoWait),
      m_nSound(src.m_nSound),
      m_bSoundOnScreen(src.m_bSoundOnScreen),
      m_nAnime(src.m_nAnime),
      m_vFlow(src.m_vFlow) {
    // The base part is assigned after the member list, and the two parameter records are
    // duplicated, so the new command shares neither with src.
    cSerialRecord::operator=(src);
    CopyMove(src.m_spMove);
    CopyShot(src.m_spShot);
}

// Moving hands over the parameter records instead of duplicating them, which leaves the source
// without any. Because it is noexcept, a growing std::vector moves its commands rather than
// copying them deeply.
cCommandDef::cCommandDef(cCommandDef&& src) noexcept = default;
cCommandDef& cCommandDef::operator=(cCommandDef&& src) noexcept = default;
cCommandDef::~cCommandDef() = default;

cCommandDef& cCommandDef::operator=(const cCommandDef& src) {
    if (this == &src) return *this;
    cSerialRecord::operator=(src);
    m_bSystemCommand = src.m_bSystemCommand;
    m_byType = src.m_byType;
    m_vParam = src.m_vParam;
    m_strText = src.m_strText;
    CopyMove(src.m_spMove);
    CopyShot(src.m_spShot);
    m_nDuration = src.m_nDuration;
    m_nDurationStep = src.m_nDurationStep;
    m_bNoWait = src.m_bNoWait;
    m_nSound = src.m_nSound;
    m_bSoundOnScreen = src.m_bSoundOnScreen;
    m_nAnime = src.m_nAnime;
    m_vFlow = src.m_vFlow;
    return *this;
}

// Only the flat members are registered, and they are the same for every version; older files are
// adapted by UpgradeCommand in Read. The parameter list, the two records and the nested flows are
// stored separately after this part.
void cCommandDef::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddByte(&m_bSystemCommand, 1, "m_bSystemCommand");
    AddByte(&m_byType, 1, "m_byType");
    AddWord(&m_nDuration, 1, "m_nDuration");
    AddWord(&m_nDurationStep, 1, "m_nDurationStep");
    AddByte(&m_bNoWait, 1, "m_bNoWait");
    AddWord(&m_nSound, 1, "m_nSound");
    AddByte(&m_bSoundOnScreen, 1, "m_bSoundOnScreen");
    AddWord(&m_nAnime, 1, "m_nAnime");
    AddString(&m_strText, 1, "m_strText");
}

// Clear covers the registered members only, so the lists and records are emptied by hand. The
// on-screen switch is set last because Clear would reset it.
void cCommandDef::SetDefaults() {
    Clear();
    m_vParam.clear();
    m_vFlow.clear();
    m_spMove.reset();
    m_spShot.reset();
    m_bSoundOnScreen = 1;
}

void cCommandDef::CreateMove() {
    m_spMove = boost::make_shared<cEdMove>();  // the record and its count in one allocation
}

void cCommandDef::CreateShot() {
    m_spShot = boost::make_shared<cEdShot>();
}

// Gives this command a record of its own, or none when src is null. The local pointer keeps the
// source record alive across the reset, which would otherwise also empty src when it refers to
// m_spMove.
void cCommandDef::CopyMove(const boost::shared_ptr<cEdMove>& src) {
    boost::shared_ptr<cEdMove> source = src;  // src may be this command's own pointer
    m_spMove.reset();
    if (!source) return;
    CreateMove();
    *m_spMove = *source;
}

void cCommandDef::CopyShot(const boost::shared_ptr<cEdShot>& src) {
    boost::shared_ptr<cEdShot> source = src;
    m_spShot.reset();
    if (!source) return;
    CreateShot();
    *m_spShot = *source;
}

// Translates a system command into the character numbering so both can share one set of cases:
// system kind 5 becomes 20 (warp) and 12 becomes 27 (animation set). System kinds 0 and 1 have no
// counterpart and give -1.
int32_t cCommandDef::CharaKind() const {
    if (!m_bSystemCommand) return m_byType;
    return m_byType >= 2 ? m_byType + 15 : -1;
}

// Translated system kinds start at 17, so the range 2 to 7 matches character commands only; the
// one system kind that needs a movement record is 5.
bool cCommandDef::NeedsMove() const {
    const int32_t k = CharaKind();
    return (k >= 2 && k <= 7) || k == kCmdWarp;
}

// Tests the raw kind, so the system flag must be checked as well: system kind 11 is not a shot.
bool cCommandDef::NeedsShot() const {
    return !m_bSystemCommand && m_byType >= kCmdShot && m_byType <= kCmdSummonItem;
}

// Only adds what the kind requires; a record already present is kept, even if the kind does not
// need it.
void cCommandDef::EnsureParamRecords(bool bReport) {
    if (NeedsMove() && !m_spMove) {
        if (bReport) ReportLog("command kind %d has no movement parameters: defaults are used", m_byType);
        CreateMove();
    }
    if (NeedsShot() && !m_spShot) {
        if (bReport) ReportLog("command kind %d has no shot parameters: defaults are used", m_byType);
        CreateShot();
    }
}

bool cCommandDef::Read(FILE* f) {
    // A command holds flows, which hold commands again, so reading is recursive. The limit stops a
    // damaged file from using up the stack; a command outside any other sees depth 0.
    if (t_nReadDepth >= kMaxFlowNesting) {
        return RecordReadFail("flows nested more than %d deep in commands", kMaxFlowNesting);
    }
    if (!cSerialRecord::Read(f)) return false;
    int32_t bHas = 0;
    if (!RecordReadI32(f, bHas)) return false;
    // Without the flag, the record is dropped, so a command object that is read into again keeps
    // nothing of its former content.
    if (bHas) {
        if (!m_spMove) CreateMove();
        if (!m_spMove->Read(f)) return false;
    } else {
        m_spMove.reset();
    }
    if (!RecordReadI32(f, bHas)) return false;
    if (bHas) {
        if (!m_spShot) CreateShot();
        if (!m_spShot->Read(f)) return false;
    } else {
        m_spShot.reset();
    }
    {
        cReadDepth depth;
        if (!ReadFlowList(m_vFlow, f)) return false;
    }
    int32_t n = 0;
    if (!RecordReadI32(f, n)) return false;
    // Checked before the list is allocated, so a damaged count cannot request a huge block of
    // memory: 1000 parameters need 4000 bytes left in the file.
    if (!RecordFileHasRoomFor(f, n, 4)) {
        return RecordReadFail("%d command parameters cannot fit in the %lld bytes left", n,
                              static_cast<long long>(RecordFileBytesLeft(f)));
    }
    m_vParam.assign(static_cast<size_t>(n), 0);
    if (n > 0 && !RecordReadBytes(f, m_vParam.data(), m_vParam.size() * 4)) return false;

    // The upgrades below use the records of the kinds that have them.
    EnsureParamRecords(true);
    // Must precede NormalizeOwnFields, which cuts the parameter list to the present table's length
    // and turns unknown kinds into 0; old values would be lost before they could be converted.
    if (g_nFileVersion < DATA_VERSION) UpgradeCommand(*this, g_nFileVersion);
    if (!DeletedFlowsAreKept()) RemoveDeletedFlows(m_vFlow);
    // Each nested flow normalised its commands as it was read.
    NormalizeOwnFields(*this);
    return true;
}

bool cCommandDef::Write(FILE* f) {
    // Afterwards the parameter count matches the kind's table entry and required records exist.
    // The two 1 or 0 flags written below tell Read whether a record follows.
    NormalizeCommand(*this);
    bool bOk = cSerialRecord::Write(f);
    bOk = RecordWriteI32(f, m_spMove ? 1 : 0) && bOk;
    if (m_spMove) bOk = m_spMove->Write(f) && bOk;
    bOk = RecordWriteI32(f, m_spShot ? 1 : 0) && bOk;
    if (m_spShot) bOk = m_spShot->Write(f) && bOk;
    bOk = WriteFlowList(m_vFlow, f) && bOk;
    bOk = RecordWriteI32(f, static_cast<int32_t>(m_vParam.size())) && bOk;
    if (!m_vParam.empty()) bOk = RecordWriteBytes(f, m_vParam.data(), m_vParam.size() * 4) && bOk;
    return bOk;
}

// Returns -1 for a kind outside its table, which is how NormalizeOwnFields recognises unknown
// commands. Negative kinds are refused before they can index a table.
int32_t CommandParamCount(int8_t bSystemCommand, int8_t byType) {
    if (byType < 0) return -1;
    if (bSystemCommand) return byType < kSystemCommandCount ? SystemCommandTable[byType].nParamCount : -1;
    return byType < kCharaCommandCount ? CharaCommandTable[byType].nParamCount : -1;
}

namespace {

// NormalizeCommand without the nested flows.
void NormalizeOwnFields(cCommandDef& c) {
    int32_t nCount = CommandParamCount(c.m_bSystemCommand, c.m_byType);
    if (nCount < 0) {
        // Nothing can run a kind the tables do not know: it becomes the kind that does
        // nothing, so no later table lookup sees the stored number.
        ReportLog("%s command kind %d is unknown and does nothing",
                  c.m_bSystemCommand ? "system" : "character", c.m_byType);
        c.m_byType = 0;
        nCount = CommandParamCount(c.m_bSystemCommand, 0);
    }
    // Comes after the kind is settled, because the kind decides which records are needed. The
    // sword case below relies on m_spShot being set.
    c.EnsureParamRecords(false);

    const cDatabase& db = RecordDatabase();
    if (OutOfRange(c.m_nAnime, db.m_vAnime)) c.m_nAnime = 0;
    if (OutOfRange(c.m_nSound, db.m_vSound)) c.m_nSound = 0;

    // Extra parameters are cut off and missing ones become 0. Kinds without parameters end up with
    // an empty list, hence the test in resetParam0.
    c.m_vParam.resize(static_cast<size_t>(nCount), 0);

    auto resetParam0 = [&c](const auto& list, int32_t nValue) {
        if (!c.m_vParam.empty() && OutOfRange(c.m_vParam[0], list)) c.m_vParam[0] = nValue;
    };
    switch (c.CharaKind()) {
        case kCmdSword: {
            cEdShot& shot = *c.m_spShot;
            // With an empty sword list the index becomes 0 but still points to nothing, so the
            // loop is skipped and the duration ends as 0.
            if (OutOfRange(shot.m_byTrajectory, db.m_vSwordType)) shot.m_byTrajectory = 0;
            // Summed wide so damaged frames cannot overflow; only the stored result is
            // kept within the int16 field, so every sum it can hold stays as summed.
            int64_t nSum = 0;
            if (!db.m_vSwordType.empty()) {
                for (const auto& frame : db.m_vSwordType[static_cast<size_t>(shot.m_byTrajectory)].m_vFrame) {
                    // The cap is applied after each frame: 6000 + 6000 is held at 9999. Negative
                    // frame times are not capped here; the int16 floor below takes care of them.
                    nSum = std::min<int64_t>(nSum + frame.m_nDuration, kMaxSwordDuration);
                }
            }
            c.m_nDuration = static_cast<int16_t>(std::max<int64_t>(nSum, INT16_MIN));
            break;
        }
        case kCmdAnimeSet:
            resetParam0(db.m_vAnimeSet, 0);
            break;
        case kCmdAnime:
            resetParam0(db.m_vAnime, 1);
            break;
        case kCmdEffect:
            resetParam0(db.m_vEffect, 1);
            break;
        case kCmdCharaEffect:
            resetParam0(db.m_vCharaEffect, 1);
            break;
        case kCmdScrEffect:
            resetParam0(db.m_vScrEffect, 1);
            break;
        case kCmdPicture:
            resetParam0(db.m_vPicture, 1);
            break;
        case kCmdSound:
            resetParam0(db.m_vSound, 1);
            break;
        case kCmdBgm:
            resetParam0(db.m_vBgm, 1);
            break;
        default:
            break;
    }
}

}  // namespace

// The full form, with nested flows. Read calls only NormalizeOwnFields, or the innermost commands
// would be normalised again at every enclosing level.
void NormalizeCommand(cCommandDef& c) {
    NormalizeOwnFields(c);
    for (cFlowDef& flow : c.m_vFlow) flow.Normalize();
}

void cCommandDef::ValidateCommandRefs() {
    // The branches below dereference m_spShot, so it has to exist even for a command that was
    // never read or normalised.
    EnsureParamRecords(false);
    const int32_t k = CharaKind();
    if (!m_bSystemCommand && (k == kCmdShot || k == kCmdSword)) {
        cEdShot& shot = *m_spShot;
        if (shot.m_byItemMode == 1 || shot.m_byItemMode == 2) {
            cPaletteSizes sizes = shot.m_byItemMode == 1 ? CommonPaletteSizes() : StagePaletteSizes();
            if (OutOfCount(shot.m_nItem, sizes.nItems)) {
                // A missing item is removed altogether, mode included, whereas a bad summon
                // reference below falls back to entry 1.
                shot.m_byItemMode = 0;
                shot.m_nItem = 0;
            }
        }
    } else if (!m_bSystemCommand && k >= kCmdSummonBlock && k <= kCmdSummonItem) {
        cEdShot& shot = *m_spShot;
        cPaletteSizes sizes = shot.m_bySummonPalette == 0 ? CommonPaletteSizes() : StagePaletteSizes();
        int32_t nCount =
            k == kCmdSummonBlock ? sizes.nBlocks : (k == kCmdSummonChara ? sizes.nCharas : sizes.nItems);
        // The count is that of the list matching the kind in the chosen palette. With 12 blocks,
        // 11 is the last valid index and 12 is replaced by 1.
        if (OutOfCount(shot.m_nSummonIndex, nCount)) shot.m_nSummonIndex = 1;
    } else if (k == kCmdGetItem) {
        // Parameter 0 selects the palette and parameter 1 the item. This branch has no system
        // test, so system kind 10 (10 + 15 = 25) is checked here too.
        cPaletteSizes sizes = ParamAt(*this, 0) == 0 ? CommonPaletteSizes() : StagePaletteSizes();
        if (OutOfCount(ParamAt(*this, 1), sizes.nItems)) {
            // ParamAt accepts a short list but the write does not, so the list is lengthened
            // first.
            if (m_vParam.size() < 2) m_vParam.resize(2, 0);
            m_vParam[1] = 1;
        }
    }
    for (cFlowDef& flow : m_vFlow) flow.ValidateCommandRefs();
}

bool ReadCommandList(std::vector<cCommandDef>& list, FILE* f) {
    return ReadRecordListKeptDefault(list, f, [](cCommandDef& c) { c.SetDefaults(); });
}

// The list is not const because writing a command normalises it in place.
bool WriteCommandList(std::vector<cCommandDef>& list, FILE* f) {
    return WriteRecordList(list, f);
}
