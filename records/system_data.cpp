// records/system_data.cpp
#include "records/system_data.h"

#include <algorithm>
#include <cstring>

#include "content/database.h"
#include "content/record_file.h"
#include "content/record_list.h"
#include "content/record_context.h"
#include "shell/checked_access.h"
#include "shell/text_util.h"

namespace {

// Strings of these lists are written through a 5120-byte buffer: longer ones are cut.
constexpr size_t kMaxListString = 5119;

// Makes a list exactly n long: new entries as the element's class makes them.
template <class T>
void MakeLength(std::vector<T>& v, size_t n) {
    // This cuts as well as extends: a list of 30 made 25 long loses its entries 25 to 29.
    v.resize(n);
}

// Entries i..size-2 move up one place and the last one is dropped; the list keeps its
// size. The caller then writes entry i.
template <class T>
void InsertSlot(std::vector<T>& v, size_t i) {
    if (i >= v.size()) return;
    // Moving from the back keeps an entry from being overwritten before it has moved: {a, b, c, d}
    // with i = 1 ends as a, the slot to fill, b, c. The test above also keeps end() - 1 from being
    // formed on an empty list.
    std::move_backward(v.begin() + static_cast<std::ptrdiff_t>(i), v.end() - 1, v.end());
}

template <class T>
void InsertSlot(std::vector<T>& v, size_t i, const T& value) {
    InsertSlot(v, i);
    CheckedAt(v, i) = value;
}

void MenuDefaults(cSystemMenuItem& r) {
    r.m_bEnabled = 1;
}

}  // namespace

// The plain lists.

bool ReadStringList(FILE* f, std::vector<std::string>& v) {
    int32_t n = 0;
    // Each string takes at least the 4 bytes of its length, which bounds the count a file can
    // hold.
    if (!RecordReadCount(f, n, 4)) return false;
    v.resize(static_cast<size_t>(n));
    std::string buffer;
    for (std::string& s : v) {
        uint32_t nLength = 0;
        if (!RecordReadU32(f, nLength)) return false;
        // The length includes the closing byte, so 1 is an empty string. WriteStringList puts no
        // bytes after such a length, and reading one here would shift the rest of the file.
        if (nLength <= 1) {
            s.clear();
            continue;
        }
        // Tested before the resize, so a damaged length fails the read and does not ask for up to
        // 4 GB.
        if (nLength > RecordFileBytesLeft(f)) {
            return RecordReadFail("a string of %u bytes passes the end of the file", nLength);
        }
        buffer.resize(nLength);
        if (!RecordReadBytes(f, buffer.data(), nLength)) return false;
        s.assign(buffer.c_str());  // the text ends at the first NUL
        if (g_bStripCR) std::erase(s, '\r');
    }
    return true;
}

bool WriteStringList(FILE* f, const std::vector<std::string>& v) {
    bool bOk = RecordWriteI32(f, static_cast<int32_t>(v.size()));
    for (const std::string& s : v) {
        // strlen stops at a NUL inside the string, where the reader would end the text as well. A
        // text of three letters gives n = 3 and is written as the length 4 and four bytes.
        size_t n = std::min({std::strlen(s.c_str()), s.size(), kMaxListString});
        bOk = RecordWriteU32(f, static_cast<uint32_t>(n + 1)) && bOk;
        // An empty string is its length 1 alone, the form ReadStringList expects.
        if (n == 0) continue;
        bOk = RecordWriteBytes(f, s.data(), n) && bOk;
        bOk = RecordWriteBytes(f, "", 1) && bOk;
    }
    return bOk;
}

// The sub-records.

cSystemMenuItem::cSystemMenuItem() {
    Register(g_nDataVersion);
    Clear();
    // Set after Clear, which resets the registered fields and would switch the entry off again.
    m_bEnabled = 1;
}

void cSystemMenuItem::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddDword(&m_bEnabled, 1, "m_bEnabled");
    AddString(&m_strText, 1, "m_strText");
}

cStatusItem::cStatusItem() {
    Register(g_nDataVersion);
}

void cStatusItem::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddDword(&m_bShow, 1, "m_bShow");
    AddDword(&m_bIcon, 1, "m_bIcon");
    AddDword(&m_nDigits, 1, "m_nDigits");
    if (nVersion >= 204) AddDword(&m_bShowValue, 1, "m_bShowValue");
    if (nVersion >= 587) {
        AddDword(&m_nThreshold, 1, "m_nThreshold");
        AddDword(&m_bPercent, 1, "m_bPercent");
    }
    AddString(&m_strLabel, 1, "m_strLabel");
}

bool cStatusItem::Read(FILE* f) {
    if (!cSerialRecord::Read(f)) return false;
    // Files before 204 do not hold this switch, and an item from one of them shows its value.
    if (g_nFileVersion < 204) m_bShowValue = 1;
    return true;
}

cRankingModeRecord::cRankingModeRecord() {
    Register(g_nDataVersion);
}

void cRankingModeRecord::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddDword(&m_bEnabled, 1, "m_bEnabled");
}

bool cRankingModeRecord::Read(FILE* f) {
    // The genre bytes follow the field block, so they can be read only after it; Write keeps the
    // same order.
    return cSerialRecord::Read(f) && RecordReadByteVector(f, m_vecGenre);
}

bool cRankingModeRecord::Write(FILE* f) {
    bool bOk = cSerialRecord::Write(f);
    return RecordWriteByteVector(f, m_vecGenre) && bOk;
}

cIniKeyItem::cIniKeyItem() {
    Register(g_nDataVersion);
}

void cIniKeyItem::RegisterFields(int32_t nVersion) {
    ClearTables();
    // The kind tells which value counts: SetIniKey stores 0 with a number in m_nValue,
    // SetIniKeyText stores 1 with a text in m_strValue.
    AddDword(&m_nKind, 1, "m_nKind");
    AddDword(&m_nValue, 1, "m_nValue");
    AddString(&m_strKey, 1, "m_strKey");
    AddString(&m_strValue, 1, "m_strValue");
}

// The settings.

cSystemData::cSystemData() {
    Register(g_nDataVersion);
    SetDefaults();
}

void cSystemData::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddString(&m_strTitle, 1, "m_strTitle");
    // A settings member, the first file version that holds it (0 for a field of all versions) and
    // its name. The macro makes the name from the member, so the two cannot drift apart.
    struct cGated {
        int32_t cSystemData::*pMember;
        int32_t nFrom;
        const char* lpszName;
    };
#define SYSTEM_FIELD(member, from) \
    { &cSystemData::member, from, #member }
    // The fields are split into two tables because the three bytes, m_bCompat214 and the retired
    // value are registered between them.
    static const cGated kBefore[] = {
        SYSTEM_FIELD(m_bExtraLife, 185),        SYSTEM_FIELD(m_nExtraLifeScore, 0),
        SYSTEM_FIELD(m_bPauseHideStage, 0),     SYSTEM_FIELD(m_bIconLetters, 0),
        SYSTEM_FIELD(m_nFontFace, 205),         SYSTEM_FIELD(m_bCentreGlyphs, 170),
        SYSTEM_FIELD(m_bKeepFlaggedFlows, 113), SYSTEM_FIELD(m_bReplay, 184),
        SYSTEM_FIELD(m_bPictureTitleMenu, 157), SYSTEM_FIELD(m_bCarryLives, 0),
        SYSTEM_FIELD(m_bContinue, 191),         SYSTEM_FIELD(m_bMapLives, 191),
        SYSTEM_FIELD(m_nStageCount, 0),         SYSTEM_FIELD(m_bAllStagesOpen, 0),
        SYSTEM_FIELD(m_bMapScore, 167),         SYSTEM_FIELD(m_bMapMenuTotal, 167),
        SYSTEM_FIELD(m_bRestoreStory, 188),     SYSTEM_FIELD(m_bRetryStory, 224),
        SYSTEM_FIELD(m_bSelectHighScore, 167),  SYSTEM_FIELD(m_bSelectTotal, 167),
        SYSTEM_FIELD(m_bRestoreChallenge, 188), SYSTEM_FIELD(m_bRetryChallenge, 224),
        SYSTEM_FIELD(m_bRestoreFree, 188),      SYSTEM_FIELD(m_bRestoreDirect, 192),
        SYSTEM_FIELD(m_nColourMode, 187),
    };
    // The tables are walked in this order, not by version: m_nPaletteStep (515) is registered
    // before m_bPaletteCycle (289). A new field needs its version here and a matching step in
    // Upgrade for the files that lack it.
    static const cGated kAfter[] = {
        SYSTEM_FIELD(m_bCompat261, 261),       SYSTEM_FIELD(m_bShowDefeat, 272),
        SYSTEM_FIELD(m_bCompat287, 287),       SYSTEM_FIELD(m_nPaletteStep, 515),
        SYSTEM_FIELD(m_bPaletteCycle, 289),    SYSTEM_FIELD(m_bCompat525, 525),
        SYSTEM_FIELD(m_bCompat555, 555),       SYSTEM_FIELD(m_bCompat637, 637),
        SYSTEM_FIELD(m_bCompat669, 669),       SYSTEM_FIELD(m_bCompat677, 677),
        SYSTEM_FIELD(m_bCompat695, 695),       SYSTEM_FIELD(m_bCompat696, 696),
        SYSTEM_FIELD(m_bCompat697, 697),       SYSTEM_FIELD(m_bCompat721, 721),
        SYSTEM_FIELD(m_bCompat728, 728),       SYSTEM_FIELD(m_bCompat733, 733),
        SYSTEM_FIELD(m_bCompat744, 744),       SYSTEM_FIELD(m_bCompat749, 749),
        SYSTEM_FIELD(m_bCompat752, 752),       SYSTEM_FIELD(m_nFullScreenBppD3D, 670),
        SYSTEM_FIELD(m_nFullScreenBppDD, 670),
    };
#undef SYSTEM_FIELD
    // For version 200 m_bExtraLife (185) is registered and m_nFontFace (205) is left out.
    auto add = [&](const cGated& g) {
        if (nVersion >= g.nFrom) AddDword(&(this->*g.pMember), 1, g.lpszName);
    };
    for (const cGated& g : kBefore) add(g);
    // These arrive in the same version as m_nColourMode, and Upgrade fills the four together for
    // older files.
    if (nVersion >= 187) {
        AddByte(&m_byTransR, 1, "m_byTransR");
        AddByte(&m_byTransG, 1, "m_byTransG");
        AddByte(&m_byTransB, 1, "m_byTransB");
    }
    if (nVersion >= 214) AddDword(&m_bCompat214, 1, "m_bCompat214");
    // Files of 221 to 259 hold one more value here that later versions dropped.
    if (nVersion >= 221 && nVersion < 260) AddDword(&g_nRetiredField, 1, "g_nRetiredField");
    for (const cGated& g : kAfter) add(g);
}

bool cSystemData::Read(FILE* f) {
    const int32_t v = g_nFileVersion;
    if (!cSerialRecord::Read(f)) return false;
    if (!RecordReadByteVector(f, m_vecCarryOver)) return false;
    // A list that the file is too old to hold is skipped, not read as empty. Upgrade then gives
    // files before 501 a list of 25 zeros, and does the like for m_vecInfiniteLives before 191 and
    // m_vecSceneBgmLoop before 202.
    if (v >= 501 && !RecordReadByteVector(f, m_vecClearValue)) return false;
    if (!ReadRecordListInPlace(m_vecStatusItem, f)) return false;
    if (!RecordReadI32Vector(f, m_vecStartLives)) return false;
    if (v >= 191 && !RecordReadI32Vector(f, m_vecInfiniteLives)) return false;
    if (v >= 186 && !ReadRecordListInPlace(m_vecRankingGenre, f)) return false;
    if (!ReadStringList(f, m_vecText)) return false;
    if (!ReadStringList(f, m_vecSystemSound)) return false;
    if (!RecordReadI32Vector(f, m_vecSceneBgm)) return false;
    if (v >= 202 && !RecordReadByteVector(f, m_vecSceneBgmLoop)) return false;
    if (!ReadRecordList(m_vecTitleMenu, f, MenuDefaults, true)) return false;
    if (!ReadRecordList(m_vecMapMenu, f, MenuDefaults, true)) return false;
    if (!ReadRecordList(m_vecOptionMenu, f, MenuDefaults, true)) return false;
    // Upgrade has no step for this list, so with a file before 674 it keeps what the object held.
    if (v >= 674 && !ReadStringList(f, m_vecRankEntryName)) return false;
    if (!ReadRecordListInPlace(m_vecIniKey, f)) return false;
    // Upgrade inserts into the lists by index, so it has to wait until they have been read.
    if (v < DATA_VERSION) Upgrade(v);
    Normalize();
    return true;
}

bool cSystemData::Write(FILE* f) {
    // This changes the object itself and not just the file: scene BGM slots out of range are 0
    // afterwards.
    Normalize();
    bool bOk = cSerialRecord::Write(f);
    bOk = RecordWriteByteVector(f, m_vecCarryOver) && bOk;
    // Unlike Read, this tests no version: the lists are written in the current layout. The call
    // stands before && so that the remaining parts are still attempted after a failure, while bOk
    // stays false.
    bOk = RecordWriteByteVector(f, m_vecClearValue) && bOk;
    bOk = WriteRecordList(m_vecStatusItem, f) && bOk;
    bOk = RecordWriteI32Vector(f, m_vecStartLives) && bOk;
    bOk = RecordWriteI32Vector(f, m_vecInfiniteLives) && bOk;
    bOk = WriteRecordList(m_vecRankingGenre, f) && bOk;
    bOk = WriteStringList(f, m_vecText) && bOk;
    bOk = WriteStringList(f, m_vecSystemSound) && bOk;
    bOk = RecordWriteI32Vector(f, m_vecSceneBgm) && bOk;
    bOk = RecordWriteByteVector(f, m_vecSceneBgmLoop) && bOk;
    bOk = WriteRecordList(m_vecTitleMenu, f) && bOk;
    bOk = WriteRecordList(m_vecMapMenu, f) && bOk;
    bOk = WriteRecordList(m_vecOptionMenu, f) && bOk;
    bOk = WriteStringList(f, m_vecRankEntryName) && bOk;
    return WriteRecordList(m_vecIniKey, f) && bOk;
}

// In ascending versions; a step may rely on the lists the earlier ones shaped.
void cSystemData::Upgrade(int32_t v) {
    // The argument is the version of the file, and each newer step applies in turn: a file of
    // version 200 skips the steps up to 193 and starts with the one for 201.
    if (v < 113) m_bKeepFlaggedFlows = 0;
    if (v < 157) m_bPictureTitleMenu = 0;
    if (v < 167) m_bMapScore = m_bMapMenuTotal = m_bSelectHighScore = m_bSelectTotal = 1;
    if (v < 168) {
        MakeLength(m_vecCarryOver, 25);
        // The old entries 16 to 23 become 17 to 24. The indices are those of the list at this
        // version: the later insertions at 14 and at 9 move this new entry on to 17 and then 18.
        InsertSlot(m_vecCarryOver, 16, uint8_t{1});
    }
    if (v < 169) {
        MakeLength(m_vecMapMenu, 4);
        // The old entries 1 and 2 become 2 and 3, and an old entry 3 drops out, since the menu
        // stays at four.
        InsertSlot(m_vecMapMenu, 1);
        cSystemMenuItem& line = CheckedAt(m_vecMapMenu, 1);
        line.m_bEnabled = 1;
        line.m_strText = "\x83\x49\x81\x5B\x83\x67\x83\x5A\x81\x5B\x83\x75";  // オートセーブ
        MakeLength(m_vecText, 28);
        // Each insertion counts on the one before it, so these three texts land side by side at
        // 12, 13 and 14. For a file this old the step for 181 then moves them to 14, 15 and 16.
        InsertSlot(
            m_vecText, 12,
            std::string(
                "\x83\x49\x81\x5B\x83\x67\x83\x5A\x81\x5B\x83\x75\x82\x6E\x82\x6D"));  // オートセーブＯＮ
        InsertSlot(
            m_vecText, 13,
            std::string(
                "\x83\x49\x81\x5B\x83\x67\x83\x5A\x81\x5B\x83\x75\x82\x6E\x82\x65\x82\x65"));  // オートセーブＯＦＦ
        InsertSlot(
            m_vecText, 14,
            std::string("\x95\xDB\x91\xB6\x90\xE6\x82\xAA\x95\x73\x96\xBE\x82\xC5\x82\xB7\x81\x49\x88\xEA\x93"
                        "\x78\x82\xCD\x81\x75\x83\x5A\x81\x5B\x83\x75\x81\x76\x82\xB5\x82\xC4\x89\xBA\x82\xB3"
                        "\x82\xA2\x81\x49"));  // 保存先が不明です！一度は「セーブ」して下さい！
    }
    if (v < 170) m_bCentreGlyphs = 0;
    if (v < 181) {
        for (int i = 0; i < 4; ++i) {
            // Files before 186 hold no m_vecRankingGenre, so this shapes the records the object
            // had before the read. The two added genres are off in each of the four modes.
            std::vector<uint8_t>& genre = CheckedAt(m_vecRankingGenre, i).m_vecGenre;
            MakeLength(genre, 5);
            genre[3] = 0;
            genre[4] = 0;
        }
        MakeLength(m_vecText, 28);
        InsertSlot(m_vecText, 8, std::string("\x8E\x63\x82\xE8HP"));  // 残りHP
        InsertSlot(m_vecText, 9, std::string("\x8E\x63\x82\xE8SP"));  // 残りSP
    }
    if (v < 184) m_bReplay = 1;
    if (v < 185) m_bExtraLife = 1;
    if (v < 187) {
        m_nColourMode = 0;
        m_byTransR = 0;
        m_byTransG = 177;
        m_byTransB = 0;
    }
    if (v < 188) m_bRestoreStory = m_bRestoreChallenge = m_bRestoreFree = 1;
    if (v < 191) {
        m_vecInfiniteLives = {0, 0, 0, 1};
        m_bContinue = 0;
        m_bMapLives = 0;
    }
    if (v < 192) m_bRestoreDirect = 1;
    if (v < 193) {
        MakeLength(m_vecText, 28);
        // In a file older than 169 the text at 18 has by now moved to 21 and then 23; these two
        // insertions take it to 25.
        InsertSlot(m_vecText, 22, std::string("\x83\x8A\x83\x67\x83\x89\x83\x43"));  // リトライ
        InsertSlot(m_vecText, 23,
                   std::string("\x83\x7D\x83\x62\x83\x76\x82\xD6\x96\xDF\x82\xE9"));  // マップへ戻る
    }
    if (v < 201) {
        MakeLength(m_vecCarryOver, 25);
        InsertSlot(m_vecCarryOver, 14, uint8_t{0});
    }
    if (v < 202) m_vecSceneBgmLoop.assign(4, 1);
    if (v < 205) m_nFontFace = 60;
    if (v < 210) {
        MakeLength(m_vecCarryOver, 25);
        InsertSlot(m_vecCarryOver, 9, uint8_t{0});
    }
    if (v < 214) m_bCompat214 = 1;
    if (v < 224) m_bRetryStory = m_bRetryChallenge = 0;
    if (v < 261) m_bCompat261 = 1;
    if (v < 272) m_bShowDefeat = 0;
    if (v < 286) {
        MakeLength(m_vecIniKey, 10);
        InsertSlot(m_vecIniKey, 0);
        SetIniKey(CheckedAt(m_vecIniKey, 0), "Direct3D", 1);
        // The insertion at 0 has just moved the old entry 2 to 3, so this has to come after it. A
        // value of 3 or more becomes 2, while 0 to 2 stay.
        if (CheckedAt(m_vecIniKey, 3).m_nValue >= 3) CheckedAt(m_vecIniKey, 3).m_nValue = 2;
    }
    if (v < 287) m_bCompat287 = 0;
    // This reads m_nColourMode, which the step for 187 has already set to 0 for files that lack
    // it; those files therefore get 1.
    if (v < 289) m_bPaletteCycle = m_nColourMode == 0 ? 1 : 0;
    if (v < 501) m_vecClearValue.assign(25, 0);
    if (v < 515) m_nPaletteStep = 16;
    if (v < 525) m_bCompat525 = 1;
    if (v < 555) m_bCompat555 = 1;
    if (v < 567) {
        MakeLength(m_vecIniKey, 10);
        InsertSlot(m_vecIniKey, 4);
        SetIniKey(CheckedAt(m_vecIniKey, 4), "DD_VideoStretch", 0);
    }
    if (v < 568) {
        MakeLength(m_vecIniKey, 10);
        // For files before 567 this pushes the DD_VideoStretch entry just made from 4 to 5, and
        // the next insertion pushes it to 6. The order is then D3D_FontCache, DD_FontCache,
        // DD_VideoStretch.
        InsertSlot(m_vecIniKey, 4);
        SetIniKey(CheckedAt(m_vecIniKey, 4), "D3D_FontCache", 0);
        InsertSlot(m_vecIniKey, 5);
        SetIniKey(CheckedAt(m_vecIniKey, 5), "DD_FontCache", 1);
    }
    if (v < 587) {
        MakeLength(m_vecStatusItem, 5);
        // Items 2 and 3 get a limit of 33 percent, while the others keep the threshold they had.
        for (int i : {2, 3}) {
            CheckedAt(m_vecStatusItem, i).m_nThreshold = 33;
            CheckedAt(m_vecStatusItem, i).m_bPercent = 1;
        }
    }
    // The value depends on the age of the file: up to 616 it becomes 1, from 617 to 636 it becomes
    // 0.
    if (v < 637) m_bCompat637 = v <= 616 ? 1 : 0;
    if (v < 669) m_bCompat669 = 1;
    if (v < 670) {
        m_nFullScreenBppD3D = 0;
        m_nFullScreenBppDD = 2;
    }
    if (v < 672) {
        MakeLength(m_vecIniKey, 10);
        // This entry is overwritten, not inserted, so the nine before it keep their places.
        SetIniKey(CheckedAt(m_vecIniKey, 9), "English", 0);
    }
    // The versions match those in kAfter, so a switch is set here exactly when the file was too
    // old to hold it. A file of version 730 has 677 to 728 from its own data and gets 1 for 733,
    // 744, 749 and 752.
    const std::pair<int32_t, int32_t cSystemData::*> kLate[] = {
        {677, &cSystemData::m_bCompat677}, {695, &cSystemData::m_bCompat695},
        {696, &cSystemData::m_bCompat696}, {697, &cSystemData::m_bCompat697},
        {721, &cSystemData::m_bCompat721}, {728, &cSystemData::m_bCompat728},
        {733, &cSystemData::m_bCompat733}, {744, &cSystemData::m_bCompat744},
        {749, &cSystemData::m_bCompat749}, {752, &cSystemData::m_bCompat752},
    };
    for (const auto& [nVersion, pMember] : kLate) {
        if (v < nVersion) this->*pMember = 1;
    }
}

void cSystemData::Normalize() {
    const uint32_t nBgm = static_cast<uint32_t>(RecordDatabase().m_vBgm.size());
    for (int32_t& nSlot : m_vecSceneBgm) {
        // The cast turns a negative slot into a huge number, so one comparison catches both ends:
        // with 12 BGM entries 11 stays, while 12 and -1 become 0. The database must therefore be
        // filled first; with an empty BGM list each slot becomes 0.
        if (static_cast<uint32_t>(nSlot) >= nBgm) nSlot = 0;
    }
}

int cSystemData::CountRankingGenres(int nMode) const {
    const cRankingModeRecord& r = CheckedAt(m_vecRankingGenre, nMode);
    // A mode that is switched off counts no genres, whatever its bytes say; switched on, {1, 0, 1,
    // 0, 0} gives 2.
    if (r.m_bEnabled == 0) return 0;
    return static_cast<int>(
        std::count_if(r.m_vecGenre.begin(), r.m_vecGenre.end(), [](uint8_t b) { return b != 0; }));
}

// The threshold is either a plain value or a percentage of nMax, as m_bPercent says. The share is
// worked out in floating point, so with a threshold of 33 a value of 33 out of 100 gives 1, but 1
// out of 3 is 33.33 and gives 0, where whole-number division would cut it to 33.
int cSystemData::IsAtOrBelowThreshold(int nItem, int nValue, int nMax) const {
    const cStatusItem& item = CheckedAt(m_vecStatusItem, nItem);
    if (item.m_bPercent == 0) return nValue <= item.m_nThreshold ? 1 : 0;
    // A maximum of 0 gives an infinite or undefined share, which no threshold reaches.
    return item.m_nThreshold >= nValue * 100.0 / nMax ? 1 : 0;
}

void cSystemData::SetIniKey(cIniKeyItem& item, const char* name, int32_t nValue) {
    item.m_strKey = name;
    item.m_nKind = 0;
    item.m_nValue = nValue;
}

// The number in m_nValue is left as it was, since an entry of kind 1 carries its value as text.
void cSystemData::SetIniKeyText(cIniKeyItem& item, const char* name, const char* text) {
    item.m_strKey = name;
    item.m_nKind = 1;
    item.m_strValue = text;
}
