// content/database.cpp
#include "content/database.h"

#include "content/record_file.h"
#include "content/record_list.h"
#include "shell/checked_access.h"
#include "shell/message_boxes.h"

namespace {

// The one pattern of the ten list readers. Unlike a plain record list, elements
// already present are read in place.
template <class T, class Defaults>
bool ReadDatabaseList(std::vector<T>& v, FILE* f, Defaults applyDefaults) {
    return ReadRecordList(v, f, applyDefaults, true);
}

// For lists whose records need nothing beyond what their constructor sets.
template <class T>
void NoDefaults(T&) {}

// Opens, reads with the list's reader, strips carriage returns, closes.
template <class T>
bool LoadDatabaseList(std::vector<T>& v, const char* path, bool (*pfnRead)(std::vector<T>&, FILE*)) {
    FILE* f = RecordFileOpenRead(path);
    // An open failure returns before v is touched, so the list keeps its former entries. It is
    // logged only when the record layer left a reason.
    if (!f) {
        if (!RecordReadError().empty()) ReportRecordReadFailure(path);
        return false;
    }
    // A reader that returns true is not enough: an error text left behind also makes the load
    // fail.
    bool bOk = pfnRead(v, f) && RecordReadError().empty();
    // Runs after a failed read too, over whatever elements the list then holds. T must offer
    // StripCR.
    if (g_bStripCR) {
        for (T& element : v) element.StripCR();
    }
    RecordFileClose(f);
    // Every user falls back on entry 0: a file of count 0 (or whose first record is
    // damaged) still leaves one entry, a record as its class builds it.
    if (v.empty()) v.resize(1);
    // Reported last, so that even a failed read leaves the caller a closed file and a list with an
    // entry 0.
    if (!bOk) ReportRecordReadFailure(path);
    return bOk;
}

template <class T>
bool LoadOrComplain(std::vector<T>& v, const char* path, bool (*pfnRead)(std::vector<T>&, FILE*)) {
    // Adds a message box for the user to the log entry. The false it passes on is what ends the
    // chain in LoadAll.
    if (LoadDatabaseList(v, path, pfnRead)) return true;
    ErrorBoxF("%s \x82\xCC\x83\x8D\x81\x5B\x83\x68\x82\xC9\x8E\xB8\x94\x73\x81\x49",
              path);  // %s のロードに失敗！
    return false;
}

// Each list holds copies of one record built by its class.
template <class T>
void Defaults(std::vector<T>& v, size_t n) {
    // Replaces the whole content, so entries from an earlier load do not survive.
    v.assign(n, T());
}

}  // namespace

bool ReadAnimeSetList(std::vector<cAnimeSetRecord>& list, FILE* f) {
    return ReadDatabaseList(list, f, [](cAnimeSetRecord& r) { r.SetDefaults(); });
}

bool ReadAnimeList(std::vector<cAnimeRecord>& list, FILE* f) {
    return ReadDatabaseList(list, f, [](cAnimeRecord& r) { r.SetDefaults(); });
}

bool ReadBmpCharaExcList(std::vector<cBmpCharaExcRecord>& list, FILE* f) {
    return ReadDatabaseList(list, f, [](cBmpCharaExcRecord& r) {
        r.m_bLargeCell = 0;
        r.m_nCellBlocks = 2;
    });
}

bool ReadSwordTypeList(std::vector<cSwordTypeRecord>& list, FILE* f) {
    return ReadDatabaseList(list, f, [](cSwordTypeRecord& r) { r.SetDefaults(); });
}

bool ReadEffectList(std::vector<cEffectRecord>& list, FILE* f) {
    return ReadDatabaseList(list, f, [](cEffectRecord& r) { r.SetDefaults(); });
}

bool ReadCharaEffectList(std::vector<cCharaEffectRecord>& list, FILE* f) {
    // New elements start as kind 1; only entry 0 is meant to be kind 0, and AfterLoad sees to that
    // once all ten files are in.
    return ReadDatabaseList(list, f, [](cCharaEffectRecord& r) { r.m_nKind = 1; });
}

bool ReadScrEffectList(std::vector<cScrEffectRecord>& list, FILE* f) {
    return ReadDatabaseList(list, f, [](cScrEffectRecord& r) { r.m_nKind = 1; });
}

bool ReadPictureList(std::vector<cPictureRecord>& list, FILE* f) {
    return ReadDatabaseList(list, f, [](cPictureRecord& r) { r.m_nTag = 0; });
}

bool ReadSoundList(std::vector<cSoundRecord>& list, FILE* f) {
    return ReadDatabaseList(list, f, NoDefaults<cSoundRecord>);
}

bool ReadBgmList(std::vector<cBgmRecord>& list, FILE* f) {
    return ReadDatabaseList(list, f, NoDefaults<cBgmRecord>);
}

// This and the four loaders below log a failure but show no message box. They do not run AfterLoad
// either, so entry 0 keeps the kind that was read.
bool LoadCharaEffectList(std::vector<cCharaEffectRecord>& list, const char* path) {
    return LoadDatabaseList(list, path, ReadCharaEffectList);
}

bool LoadScrEffectList(std::vector<cScrEffectRecord>& list, const char* path) {
    return LoadDatabaseList(list, path, ReadScrEffectList);
}

bool LoadPictureList(std::vector<cPictureRecord>& list, const char* path) {
    return LoadDatabaseList(list, path, ReadPictureList);
}

bool LoadSoundList(std::vector<cSoundRecord>& list, const char* path) {
    return LoadDatabaseList(list, path, ReadSoundList);
}

bool LoadBgmList(std::vector<cBgmRecord>& list, const char* path) {
    return LoadDatabaseList(list, path, ReadBgmList);
}

// Filling the lists here gives each of the ten an entry 0 before any file is loaded.
cDatabase::cDatabase() {
    SetDefaults();
}

void cDatabase::SetDefaults() {
    Clear();
    Defaults(m_vAnimeSet, 1);
    // Two entries are needed because the next statements name entries 0 and 1.
    Defaults(m_vAnime, 2);
    CheckedAt(m_vAnime, 0).m_strName = "\x82\xC8\x82\xB5";  // なし
    CheckedAt(m_vAnime, 1).m_strName =
        "\x83\x41\x83\x4E\x83\x56\x83\x87\x83\x93"
        "A";  // アクションA
    Defaults(m_vBmpCharaExc, 2);
    Defaults(m_vSwordType, 1);
    Defaults(m_vEffect, 2);
    Defaults(m_vCharaEffect, 2);
    Defaults(m_vScrEffect, 2);
    Defaults(m_vPicture, 2);
    Defaults(m_vSound, 2);
    Defaults(m_vBgm, 2);
}

// Each path index is tied to one list and its reader, so the order of the paths must match this
// chain; a swapped pair would be read with the wrong record layout.
bool cDatabase::LoadAll(const char* const path[kDatabaseFileCount]) {
    // Stops at the first file that fails: the lists after it keep what they held.
    bool bOk = LoadOrComplain(m_vAnimeSet, path[0], ReadAnimeSetList) &&
               LoadOrComplain(m_vAnime, path[1], ReadAnimeList) &&
               LoadOrComplain(m_vBmpCharaExc, path[2], ReadBmpCharaExcList) &&
               LoadOrComplain(m_vSwordType, path[3], ReadSwordTypeList) &&
               LoadOrComplain(m_vEffect, path[4], ReadEffectList) &&
               LoadOrComplain(m_vCharaEffect, path[5], ReadCharaEffectList) &&
               LoadOrComplain(m_vScrEffect, path[6], ReadScrEffectList) &&
               LoadOrComplain(m_vPicture, path[7], ReadPictureList) &&
               LoadOrComplain(m_vSound, path[8], ReadSoundList) &&
               LoadOrComplain(m_vBgm, path[9], ReadBgmList);
    // AfterLoad is skipped here, so effect lists that were already read keep the stored kind in
    // entry 0.
    if (!bOk) return false;
    AfterLoad();
    return true;
}

void cDatabase::AfterLoad() {
    // Overrides whatever kind the file stores for entry 0. The index exists because a successful
    // load leaves at least one entry in the list.
    CheckedAt(m_vCharaEffect, 0).m_nKind = 0;
    CheckedAt(m_vScrEffect, 0).m_nKind = 0;
}
