// content/database.h
// The database set: the ten lists of shared content that stages, definitions and
// commands refer to by index, each loaded once at start-up from its file under
// "data\database\", plus two working copies of the effect lists that the reversed
// effect slots alter. Read, never changed, after start-up.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "content/anime_records.h"
#include "content/effect_records.h"
#include "content/media_records.h"
#include "content/serial_record.h"

constexpr int kDatabaseFileCount = 10;

class cDatabase : public cSerialRecord {
public:
    // Every list holds its default records.
    cDatabase();

    // 1 animation set, the animations "なし" and "アクションA", 1 sword type, two
    // default records in every other list; the working copies empty.
    void SetDefaults();
    // Reads the ten files at paths, in member order. A file that cannot be opened or
    // read shows "%s のロードに失敗！" and gives false at once; the lists before it stay
    // loaded, the later ones keep what they held. True after the tenth and AfterLoad.
    bool LoadAll(const char* const paths[kDatabaseFileCount]);
    // Entry 0 of the character- and screen-effect lists is always an effect of kind 0.
    void AfterLoad();

    std::vector<cAnimeSetRecord> m_vAnimeSet;
    std::vector<cAnimeRecord> m_vAnime;
    std::vector<cBmpCharaExcRecord> m_vBmpCharaExc;
    std::vector<cSwordTypeRecord> m_vSwordType;
    std::vector<cEffectRecord> m_vEffect;
    std::vector<cCharaEffectRecord> m_vCharaEffect;
    std::vector<cScrEffectRecord> m_vScrEffect;
    std::vector<cPictureRecord> m_vPicture;
    std::vector<cSoundRecord> m_vSound;
    std::vector<cBgmRecord> m_vBgm;
    // Copies of m_vCharaEffect and m_vScrEffect whose start and end parameters the
    // reversed effect slots exchange at start-up.
    std::vector<cCharaEffectRecord> m_vCharaEffectReverse;
    std::vector<cScrEffectRecord> m_vScrEffectReverse;

protected:
    void RegisterFields(int32_t nVersion) override { RegisterNoFields(nVersion); }
};

extern cDatabase g_Database;
// The data paths of the ten files, in member order ("data\database\AnimeSet.dat" …).
extern const char* const g_DatabaseFilePaths[kDatabaseFileCount];

// The ten list readers: an int32 count, then that many stored elements. The list is
// resized to the count (elements already there are read in place, new ones start as
// the list's default element); a count of 0 leaves it empty. False when the file ends
// early or holds an impossible count; the elements read before the failure stay.
bool ReadAnimeSetList(std::vector<cAnimeSetRecord>& list, FILE* f);
bool ReadAnimeList(std::vector<cAnimeRecord>& list, FILE* f);
bool ReadBmpCharaExcList(std::vector<cBmpCharaExcRecord>& list, FILE* f);
bool ReadSwordTypeList(std::vector<cSwordTypeRecord>& list, FILE* f);
bool ReadEffectList(std::vector<cEffectRecord>& list, FILE* f);
bool ReadCharaEffectList(std::vector<cCharaEffectRecord>& list, FILE* f);
bool ReadScrEffectList(std::vector<cScrEffectRecord>& list, FILE* f);
bool ReadPictureList(std::vector<cPictureRecord>& list, FILE* f);
bool ReadSoundList(std::vector<cSoundRecord>& list, FILE* f);
bool ReadBgmList(std::vector<cBgmRecord>& list, FILE* f);

// Open the file, read the list, strip carriage returns, close; a list read empty gets
// one default entry, so entry 0 always exists. False when the file cannot be opened or
// is damaged (the reason then goes to the report log).
bool LoadCharaEffectList(std::vector<cCharaEffectRecord>& list, const char* path);
bool LoadScrEffectList(std::vector<cScrEffectRecord>& list, const char* path);
bool LoadPictureList(std::vector<cPictureRecord>& list, const char* path);
bool LoadSoundList(std::vector<cSoundRecord>& list, const char* path);
bool LoadBgmList(std::vector<cBgmRecord>& list, const char* path);
