// records/project_paths.h
// The fixed names of the game's files and folders: the project path table (the
// project's data under "data\", its factory copy under "default\", the user's files
// under "user_data\"), the kit's file extensions, the colour names and the working
// folders, and the making of "data\" from "default\". Paths are relative to the
// current folder, the game folder.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

// Entries without a reader here belong to the kit's editor and are kept for it.
inline constexpr const char* ProjectPathTable[] = {
    "data\\",
    "default\\",
    "data\\stg4\\old_ver\\",
    "data\\work\\",
    "e_data\\EditConfig.dat",
    "data\\PrjOption.dat",
    "default\\PrjOption.dat",
    "data\\CommonPalette.cplt4",
    "default\\CommonPalette.cplt4",
    "data\\GValInfo.dat",
    "default\\GValInfo.dat",
    "data\\stg4\\Default.stg4_***",
    "default\\stg4\\Default.stg4_***",
    "data\\WorldMap.dat",
    "default\\WorldMap.dat",
    "data\\database\\AnimeSet.dat",
    "default\\database\\AnimeSet.dat",
    "data\\database\\Anime.dat",
    "default\\database\\Anime.dat",
    "data\\database\\Bmp_CharaExc.dat",
    "default\\database\\Bmp_CharaExc.dat",
    "data\\database\\SwordType.dat",
    "default\\database\\SwordType.dat",
    "data\\database\\Effect.dat",
    "default\\database\\Effect.dat",
    "data\\database\\CharaEffect.dat",
    "default\\database\\CharaEffect.dat",
    "data\\database\\ScrEffect.dat",
    "default\\database\\ScrEffect.dat",
    "data\\database\\Picture.dat",
    "default\\database\\Picture.dat",
    "data\\database\\Sound.dat",
    "default\\database\\Sound.dat",
    "data\\database\\Bgm.dat",
    "default\\database\\Bgm.dat",
    "data\\System.dat",
    "default\\System.dat",
    "data\\stg4\\c",
    "user_data\\story\\",
    "user_data\\challenge\\",
    "user_data\\free\\",
    "user_data\\story\\Story",
    "user_data\\challenge\\Challenge.dat",
    "user_data\\Option.dat",
    "user_data\\",
    "user_data\\KeyConfig.dat",
    "user_data\\Boot.dat",
    "user_data\\Window.dat",
};
constexpr int kProjectPathCount = 48;
static_assert(sizeof(ProjectPathTable) / sizeof(ProjectPathTable[0]) == kProjectPathCount);

// Indices of the entries the player reads.
enum eProjectPath {
    PATH_DATA = 0,
    PATH_DEFAULT = 1,
    PATH_COMMON_PALETTE = 7,
    PATH_WORLD_MAP = 13,
    PATH_DB_ANIMESET = 15,  // the ten databases follow in pairs: "data\" copy, "default\" copy
    PATH_DB_ANIME = 17,
    PATH_DB_BMP_CHARAEXC = 19,
    PATH_DB_SWORDTYPE = 21,
    PATH_DB_EFFECT = 23,
    PATH_DB_CHARAEFFECT = 25,
    PATH_DB_SCREFFECT = 27,
    PATH_DB_PICTURE = 29,
    PATH_DB_SOUND = 31,
    PATH_DB_BGM = 33,
    PATH_SYSTEM_DAT = 35,
    PATH_CHALLENGE_STAGES = 37,
    PATH_USER_STORY = 38,
    PATH_USER_CHALLENGE = 39,
    PATH_USER_FREE = 40,
    PATH_STORY_SLOT = 41,
    PATH_CHALLENGE_SAVE = 42,
    PATH_OPTION = 43,
    PATH_USER_DATA = 44,
    PATH_KEY_CONFIG = 45,
    PATH_BOOT = 46,
    PATH_WINDOW = 47,
};

inline constexpr const char* ExtensionTable[] = {"cplt4", "stg4", "plt4", "rkg"};
enum eExtension { EXT_COMMON_PALETTE = 0, EXT_STAGE = 1, EXT_PALETTE = 2, EXT_RANKING = 3 };

// Names of the colour numbers 0..9 of the character colour effects, ended by "".
inline constexpr const char* ColourNameTable[] = {
    "\x82\xC8\x82\xB5",  // なし
    "\x94\x92",          // 白
    "\x8D\x95",          // 黒
    "\x90\xD4",          // 赤
    "\x97\xCE",          // 緑
    "\x90\xC2",          // 青
    "\x89\xA9",          // 黄
    "\x90\xD4\x8E\x87",  // 赤紫
    "\x90\xC2\x8E\x87",  // 青紫
    "4\x90\x46",         // 4色
    "",
};

// The folders game initialisation makes when they are missing, parents first; null-ended.
inline constexpr const char* WorkFolderList[] = {
    "user_data",
    "user_data\\story",
    "user_data\\challenge",
    "user_data\\free",
    "user_data\\rpl4",
    "data",
    "data\\database",
    "data\\stg4",
    "data\\stg4\\old_ver",
    "data\\work",
    "data\\plt4",
    "bmp",
    "bmp\\back",
    "bmp\\chara_sp",
    "bmp\\effect",
    "bmp\\picture",
    "bmp\\sword",
    "bmp\\convert",
    "bmp\\plt",
    "bmp\\hbt",
    "wave",
    "bgm",
    nullptr,
};

// Makes each missing folder of the list; folders already there are left alone and
// failures are not reported (the files inside them report their own).
void CreateWorkFolders();

// Whether the current folder is a game's: it holds "data\" or "default\" as a folder.
bool HoldsGameData();

// 1 when "data\" exists as a folder or was made as a copy of "default\" (after asking
// the user), 0 otherwise. The copy is made beside "data\" and renamed into place only
// when complete, so a failed or interrupted copy leaves no partial "data\". A file
// named "data" is refused and left alone. A link of "default\" that leads outside the
// game folder is not copied; the report log names it.
int CreateDefaultData(HWND owner);

// Where what the player writes goes. When the game folder cannot be written (a game
// installed read-only), the user's files under "user_data\", the logs and "data\" made
// from "default\" go to the game's folder under the user's data folder `dataHome`
// (platform/user_data_folder.h), and "data\" is read from there once it was made
// there; everything the game ships (a "data\" of its own, "default\", pictures, sounds,
// music, "System.ini") is still read from the game folder. A "user_data\" the game came
// with is copied into the user's folder at its first such start, so the saves and
// settings it held are kept; its links that lead outside the game folder are not
// copied, their native paths added to `lpLeftOutLinks`. `lpDetail` gets the user's
// folder, or why nothing could be written anywhere (naming the file at fault).
enum eWriteFolder { WRITE_GAME_FOLDER, WRITE_USER_FOLDER, WRITE_NOWHERE };
eWriteFolder RedirectWritesIfReadOnly(const std::string& dataHome, std::string* lpDetail,
                                      std::vector<std::string>* lpLeftOutLinks = nullptr);
