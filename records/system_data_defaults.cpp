// records/system_data_defaults.cpp
// The settings of a new project and the editor's word lists for them.
#include "records/system_data.h"
#include "shell/checked_access.h"

namespace {

// Copies the texts by position into the m_strText of elements 0, 1, 2 and so on of a vector that
// must already have its size, since nothing here makes it grow. A list shorter than the vector
// leaves the later elements' text untouched, and other members such as m_bEnabled are not written.
template <class T>
void SetTexts(std::vector<T>& v, std::initializer_list<const char*> texts) {
    int i = 0;
    for (const char* text : texts) CheckedAt(v, i++).m_strText = text;
}

}  // namespace

// Works in one pass: Clear() runs first so that the assignments below have the last word, and a
// field with no assignment here, such as m_nColourMode or the m_bCompat switches, stays as Clear()
// left it. The lists are filled in two ways. Those given by assign or a braced list lose their old
// contents, while those given by resize keep the entries they already had, so each value that
// matters has to be written afterwards. Elements are reached by index only after their list has
// its size.
void cSystemData::SetDefaults() {
    Clear();
    // Only the score is given here; the switch m_bExtraLife is not turned on with it.
    m_nExtraLifeScore = 100;
    m_bPauseHideStage = 1;
    m_bIconLetters = 0;
    // An index into FontFaceNames below, counted from 0: entry 59 is the fixed-pitch MS Gothic and
    // entry 60 its proportional form. Inserting a face ahead of it would make this number name
    // another font.
    m_nFontFace = 60;
    m_bReplay = 1;
    m_bPictureTitleMenu = 1;
    m_bRestoreStory = 1;
    m_bRestoreChallenge = 1;
    m_bRestoreFree = 1;
    m_bRetryStory = 1;
    m_bRetryChallenge = 1;
    m_nPaletteStep = 16;

    // Entries 9 and 18 keep what they hold (0 in a new object).
    m_vecCarryOver.resize(25);
    // This list of nine and the next of fourteen cover 23 of the 25 entries. The zeros are written
    // out because resize does not reset entries that were already there. An index must stand in
    // one list only; in both, the later loop would win and leave 0.
    for (int i : {0, 1, 13, 14, 16, 17, 19, 20, 21}) CheckedAt(m_vecCarryOver, i) = 1;
    for (int i : {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 15, 22, 23, 24}) CheckedAt(m_vecCarryOver, i) = 0;
    // Here assign resets all 25 entries, so exactly 11 and 12 end up set, whatever the list held
    // before.
    m_vecClearValue.assign(25, 0);
    CheckedAt(m_vecClearValue, 11) = 1;
    CheckedAt(m_vecClearValue, 12) = 1;

    // The gauge threshold, percent and value switches are left as the items hold them.
    m_vecStatusItem.resize(5);
    // Keeps the width and the label of an item in one row, so that row i of the table is status
    // item i.
    struct cItem {
        int32_t nDigits;
        const char* lpszLabel;
    };
    // The widths are in 16-dot columns: 4 gives the first score counter 64 dots, 3 gives the
    // second 48, and 2 gives the lives 32. The two gauges have width 0. The labels are Shift-JIS
    // bytes written as escapes, so they do not depend on the encoding of the source file.
    const cItem kItems[5] = {{4, "\x83\x58\x83\x52\x83\x41"},
                             {3, "\x83\x58\x83\x52\x83\x41"},
                             {0, "HP"},
                             {0, "SP"},
                             {2, "\x90\x6C"}};  // スコア, スコア, 人
    for (int i = 0; i < 5; ++i) {
        cStatusItem& item = CheckedAt(m_vecStatusItem, i);
        item.m_bShow = 1;
        item.m_nDigits = kItems[i].nDigits;
        item.m_bIcon = 1;
        // The label is filled in although the icon set above takes its place on screen; it is the
        // text there is to show once m_bIcon is 0.
        item.m_strLabel = kItems[i].lpszLabel;
    }

    m_vecRankingGenre.resize(4);
    // Modes 0 to 2 start with rankings on and all five genre bytes at 1. Mode 3 gets 0 for both,
    // so switching on its m_bEnabled alone still leaves it without a genre.
    for (int i = 0; i < 4; ++i) {
        cRankingModeRecord& r = CheckedAt(m_vecRankingGenre, i);
        r.m_bEnabled = i < 3 ? 1 : 0;
        r.m_vecGenre.assign(5, i < 3 ? 1 : 0);
    }

    m_vecTitleMenu.resize(7);
    // The order is the meaning: text i belongs to title line i, and there are seven texts for the
    // seven lines.
    SetTexts(m_vecTitleMenu,
             {"\x82\xCD\x82\xB6\x82\xDF\x82\xA9\x82\xE7", "\x82\xC2\x82\xC3\x82\xAB\x82\xA9\x82\xE7",
              "\x83\x60\x83\x83\x83\x8C\x83\x93\x83\x57", "\x83\x74\x83\x8A\x81\x5B",
              "\x83\x8A\x83\x76\x83\x8C\x83\x43",  // はじめから, つづきから, チャレンジ, フリー, リプレイ
              "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93",
              "\x82\xB5\x82\xE3\x82\xA4\x82\xE8\x82\xE5\x82\xA4"});  // オプション, しゅうりょう
    // Switched on explicitly because resize keeps lines that already exist, and one of them may be
    // hidden. The map and option menus below get no such loop, so their lines keep the m_bEnabled
    // they hold.
    for (cSystemMenuItem& line : m_vecTitleMenu) line.m_bEnabled = 1;
    m_vecMapMenu.resize(4);
    SetTexts(m_vecMapMenu,
             {"\x83\x5A\x81\x5B\x83\x75", "\x83\x49\x81\x5B\x83\x67\x83\x5A\x81\x5B\x83\x75",
              "\x82\xE0\x82\xC7\x82\xE9",
              "\x83\x5E\x83\x43\x83\x67\x83\x8B\x82\xD6"});  // セーブ, オートセーブ, もどる, タイトルへ
    // Line i is option item i: these words stand one line before the items they name,
    // as a new project has them; line 5 stays empty.
    m_vecOptionMenu.resize(6);
    SetTexts(m_vecOptionMenu, {"BGM", "SE", "\x83\x89\x83\x93\x83\x4C\x83\x93\x83\x4F\x93\x6F\x98\x5E",
                               "\x83\x89\x83\x93\x83\x4C\x83\x93\x83\x4F\x93\x6F\x98\x5E\x96\xBC",
                               "\x82\xE0\x82\xC7\x82\xE9"});  // ランキング登録, ランキング登録名, もどる
    // 手動登録（登録名入力）, 手動登録（登録名固定）, 自動登録（登録名入力）, 自動登録（登録名固定）
    m_vecRankEntryName = {
        "\x8E\xE8\x93\xAE\x93\x6F\x98\x5E\x81\x69\x93\x6F\x98\x5E\x96\xBC\x93\xFC\x97\xCD\x81\x6A",
        "\x8E\xE8\x93\xAE\x93\x6F\x98\x5E\x81\x69\x93\x6F\x98\x5E\x96\xBC\x8C\xC5\x92\xE8\x81\x6A",
        "\x8E\xA9\x93\xAE\x93\x6F\x98\x5E\x81\x69\x93\x6F\x98\x5E\x96\xBC\x93\xFC\x97\xCD\x81\x6A",
        "\x8E\xA9\x93\xAE\x93\x6F\x98\x5E\x81\x69\x93\x6F\x98\x5E\x96\xBC\x8C\xC5\x92\xE8\x81\x6A",
    };

    m_bCarryLives = 1;
    m_bContinue = 1;
    m_bMapLives = 1;
    m_nStageCount = 40;
    m_bAllStagesOpen = 1;
    // One entry per play mode, in the same order as m_vecRankingGenre: modes 0 to 2 start with 5
    // lives and mode 3 with 99. Both lists need four entries, as the braces set the size as well
    // as the values.
    m_vecStartLives = {5, 5, 5, 99};
    m_vecInfiniteLives = {1, 1, 1, 1};
    m_bMapScore = 1;
    m_bMapMenuTotal = 1;
    m_bSelectHighScore = 1;
    m_bSelectTotal = 1;

    // The 28 texts are found by position, and a box takes a run of them through nFirst and nCount,
    // so an insertion or removal shifts every later text. Equal words are separate entries on
    // purpose of position: 11, 13 and 18 read the same, as do 21 and 22, and each belongs to its
    // own run. Neighbouring literals with no comma between them form one entry, as in the long
    // save message (16); a comma lost elsewhere would silently merge two texts.
    m_vecText = {
        "\x83\x8F\x81\x5B\x83\x8B\x83\x68",                                  // ワールド
        "\x83\x58\x83\x65\x81\x5B\x83\x57",                                  // ステージ
        "\x83\x58\x83\x52\x83\x41",                                          // スコア
        "\x83\x6E\x83\x43\x83\x58\x83\x52\x83\x41",                          // ハイスコア
        "\x83\x67\x81\x5B\x83\x5E\x83\x8B\x83\x58\x83\x52\x83\x41",          // トータルスコア
        "\x83\x58\x83\x52\x83\x41",                                          // スコア
        "\x8E\x63\x82\xE8\x8E\x9E\x8A\xD4",                                  // 残り時間
        "\x83\x4E\x83\x8A\x83\x41\x8E\x9E\x8A\xD4",                          // クリア時間
        "\x8E\x63\x82\xE8HP",                                                // 残りHP
        "\x8E\x63\x82\xE8SP",                                                // 残りSP
        "\x83\x58\x83\x65\x81\x5B\x83\x57\x82\xC9\x92\xA7\x82\xDE",          // ステージに挑む
        "\x82\xE2\x82\xC1\x82\xCF\x82\xE8\x82\xE2\x82\xDF\x82\xE9",          // やっぱりやめる
        "\x83\x5A\x81\x5B\x83\x75\x82\xB7\x82\xE9",                          // セーブする
        "\x82\xE2\x82\xC1\x82\xCF\x82\xE8\x82\xE2\x82\xDF\x82\xE9",          // やっぱりやめる
        "\x83\x49\x81\x5B\x83\x67\x83\x5A\x81\x5B\x83\x75\x82\x6E\x82\x6D",  // オートセーブＯＮ
        "\x83\x49\x81\x5B\x83\x67\x83\x5A\x81\x5B\x83\x75\x82\x6E\x82\x65\x82\x65",  // オートセーブＯＦＦ
        "\x95\xDB\x91\xB6\x90\xE6\x82\xAA\x95\x73\x96\xBE\x82\xC5\x82\xB7\x81\x49\x88\xEA\x93\x78\x82\xCD"
        "\x81\x75\x83\x5A\x81\x5B\x83\x75\x81\x76\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x49",  // 保存先が不明です！一度は「セーブ」して下さい！
        "\x83\x5E\x83\x43\x83\x67\x83\x8B\x82\xD6\x96\xDF\x82\xE9",  // タイトルへ戻る
        "\x82\xE2\x82\xC1\x82\xCF\x82\xE8\x82\xE2\x82\xDF\x82\xE9",  // やっぱりやめる
        "\x82\xB5\x82\xE3\x82\xA4\x82\xE8\x82\xE5\x82\xA4",          // しゅうりょう
        "\x82\xC2\x82\xC3\x82\xAF\x82\xE9",                          // つづける
        "\x83\x8A\x83\x67\x83\x89\x83\x43",                          // リトライ
        "\x83\x8A\x83\x67\x83\x89\x83\x43",                          // リトライ
        "\x83\x7D\x83\x62\x83\x76\x82\xD6\x96\xDF\x82\xE9",          // マップへ戻る
        "V\x83\x4C\x81\x5B\x82\xC5\x83\x57\x83\x83\x83\x93\x83\x8B\x82\xCC\x90\xD8\x82\xE8\x91\xD6\x82"
        "\xA6",  // Vキーでジャンルの切り替え
        "\x83\x58\x83\x79\x81\x5B\x83\x58\x83\x4C\x81\x5B\x82\xC5\x83\x5E\x83\x43\x83\x67\x83\x8B\x82\xD6"
        "\x96\xDF\x82\xE9",  // スペースキーでタイトルへ戻る
        "\x83\x58\x83\x79\x81\x5B\x83\x58\x83\x4C\x81\x5B\x82\xC5\x8F\x49\x97\xB9",  // スペースキーで終了
        "F3\x83\x4C\x81\x5B\x82\xC5\x83\x89\x83\x93\x83\x4C\x83\x93\x83\x4F\x82\xD6\x93\x6F\x98\x5E",  // F3キーでランキングへ登録
    };
    m_vecSystemSound.assign(17, std::string());
    // 0 is also the value Normalize gives a slot outside the Bgm database. The loop flags on the
    // next line use the same scene index, so the two lists must stay the same length.
    m_vecSceneBgm.assign(4, 0);
    m_vecSceneBgmLoop.assign(4, 1);

    // Ten keys: 0 to 7 are integers from the two tables below, 8 is the one text key and 9 is an
    // integer again. A further key needs this size raised too.
    m_vecIniKey.resize(10);
    const char* const kIntKeys[] = {"Direct3D",     "WindowMode",      "Bpp",    "VSync", "D3D_FontCache",
                                    "DD_FontCache", "DD_VideoStretch", "ShowFps"};
    // Runs parallel to kIntKeys, so the position pairs name and value: Direct3D 2, WindowMode 0,
    // Bpp 0, VSync 2, and so on to ShowFps 1. A change to one table must be made in the other and
    // in the loop's bound of 8.
    const int32_t kIntDefaults[] = {2, 0, 0, 2, 0, 1, 0, 1};
    for (int i = 0; i < 8; ++i) SetIniKey(CheckedAt(m_vecIniKey, i), kIntKeys[i], kIntDefaults[i]);
    SetIniKeyText(CheckedAt(m_vecIniKey, 8), "FreeStage", "");
    SetIniKey(CheckedAt(m_vecIniKey, 9), "English", 0);

    m_nFullScreenBppD3D = 0;
    // The two depths index different lists: 2 is 8-bit in BppNames, whereas the 0 above is 32-bit
    // in BppNamesD3D.
    m_nFullScreenBppDD = 2;
}

// The size comes from the list itself and must equal the kFontFaceCount of the header's
// declaration, or the file does not compile; the 122 names and the empty last entry make 123.
// Projects hold the index, so a new name in the middle would change the font of those using a
// later one. Some names are split before a final B or E because these are hex digits: written in
// one literal, "\xB8" and "E" would be read as a single, longer escape.
const char* const FontFaceNames[] = {
    "System",
    "Terminal",
    "FixedSys",
    "Roman",
    "Script",
    "Modern",
    "Small Fonts",
    "MS Serif",
    "WST_Czec",
    "WST_Engl",
    "WST_Fren",
    "WST_Germ",
    "WST_Ital",
    "WST_Span",
    "WST_Swed",
    "Courier",
    "MS Sans Serif",
    "Marlett",
    "Arial",
    "Arial CE",
    "Arial CYR",
    "Arial Greek",
    "Arial TUR",
    "Arial Baltic",
    "Courier New",
    "Courier New CE",
    "Courier New CYR",
    "Courier New Greek",
    "Courier New TUR",
    "Courier New Baltic",
    "Lucida Console",
    "Lucida Sans Unicode",
    "Times New Roman",
    "Times New Roman CE",
    "Times New Roman CYR",
    "Times New Roman Greek",
    "Times New Roman TUR",
    "Times New Roman Baltic",
    "Wingdings",
    "Symbol",
    "Verdana",
    "Arial Black",
    "Comic Sans MS",
    "Impact",
    "Georgia",
    "Franklin Gothic Medium",
    "Palatino Linotype",
    "Tahoma",
    "Trebuchet MS",
    "Webdings",
    "Estrangelo Edessa",
    "Gautami",
    "Latha",
    "Mangal",
    "MV Boli",
    "Raavi",
    "Shruti",
    "Tunga",
    "Sylfaen",
    "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E",          // ＭＳ ゴシック
    "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E",  // ＭＳ Ｐゴシック
    "MS UI Gothic",
    "\x82\x6C\x82\x72 \x96\xBE\x92\xA9",          // ＭＳ 明朝
    "\x82\x6C\x82\x72 \x82\x6F\x96\xBE\x92\xA9",  // ＭＳ Ｐ明朝
    "Microsoft Sans Serif",
    "Gulim",
    "GulimChe",
    "Dotum",
    "DotumChe",
    "Batang",
    "BatangChe",
    "Gungsuh",
    "GungsuhChe",
    "SimSun",
    "NSimSun",
    "SimSun-PUA",
    "SimHei",
    "MingLiU",
    "PMingLiU",
    "Arial Narrow",
    "Book Antiqua",
    "Bookman Old Style",
    "Century",
    "Century Gothic",
    "Garamond",
    "MS Outlook",
    "HG\xBA\xDE\xBC\xAF\xB8"
    "E",  // HGｺﾞｼｯｸE
    "HGP\xBA\xDE\xBC\xAF\xB8"
    "E",  // HGPｺﾞｼｯｸE
    "HGS\xBA\xDE\xBC\xAF\xB8"
    "E",                                                        // HGSｺﾞｼｯｸE
    "HG\x8A\xDB\xBA\xDE\xBC\xAF\xB8M-PRO",                      // HG丸ｺﾞｼｯｸM-PRO
    "HG\x91\x6E\x89\x70\x8A\x70\xBA\xDE\xBC\xAF\xB8UB",         // HG創英角ｺﾞｼｯｸUB
    "HGP\x91\x6E\x89\x70\x8A\x70\xBA\xDE\xBC\xAF\xB8UB",        // HGP創英角ｺﾞｼｯｸUB
    "HGS\x91\x6E\x89\x70\x8A\x70\xBA\xDE\xBC\xAF\xB8UB",        // HGS創英角ｺﾞｼｯｸUB
    "HG\x91\x6E\x89\x70\x8A\x70\xCE\xDF\xAF\xCC\xDF\x91\xCC",   // HG創英角ﾎﾟｯﾌﾟ体
    "HGP\x91\x6E\x89\x70\x8A\x70\xCE\xDF\xAF\xCC\xDF\x91\xCC",  // HGP創英角ﾎﾟｯﾌﾟ体
    "HGS\x91\x6E\x89\x70\x8A\x70\xCE\xDF\xAF\xCC\xDF\x91\xCC",  // HGS創英角ﾎﾟｯﾌﾟ体
    "HG\x90\xB3\x9E\xB2\x8F\x91\x91\xCC-PRO",                   // HG正楷書体-PRO
    "InMusicSym",
    "Kartika",
    "Vrinda",
    "\x83\x81\x83\x43\x83\x8A\x83\x49",  // メイリオ
    "MT Extra",
    "HG\xBA\xDE\xBC\xAF\xB8M",              // HGｺﾞｼｯｸM
    "HGP\xBA\xDE\xBC\xAF\xB8M",             // HGPｺﾞｼｯｸM
    "HGS\xBA\xDE\xBC\xAF\xB8M",             // HGSｺﾞｼｯｸM
    "HG\x8D\x73\x8F\x91\x91\xCC",           // HG行書体
    "HGP\x8D\x73\x8F\x91\x91\xCC",          // HGP行書体
    "HGS\x8D\x73\x8F\x91\x91\xCC",          // HGS行書体
    "HG\x8B\xB3\x89\xC8\x8F\x91\x91\xCC",   // HG教科書体
    "HGP\x8B\xB3\x89\xC8\x8F\x91\x91\xCC",  // HGP教科書体
    "HGS\x8B\xB3\x89\xC8\x8F\x91\x91\xCC",  // HGS教科書体
    "HG\x96\xBE\x92\xA9"
    "B",  // HG明朝B
    "HGP\x96\xBE\x92\xA9"
    "B",  // HGP明朝B
    "HGS\x96\xBE\x92\xA9"
    "B",  // HGS明朝B
    "HG\x96\xBE\x92\xA9"
    "E",  // HG明朝E
    "HGP\x96\xBE\x92\xA9"
    "E",  // HGP明朝E
    "HGS\x96\xBE\x92\xA9"
    "E",  // HGS明朝E
    "HG\x91\x6E\x89\x70\xCC\xDF\xDA\xBE\xDE\xDD\xBD"
    "EB",  // HG創英ﾌﾟﾚｾﾞﾝｽEB
    "HGP\x91\x6E\x89\x70\xCC\xDF\xDA\xBE\xDE\xDD\xBD"
    "EB",  // HGP創英ﾌﾟﾚｾﾞﾝｽEB
    "HGS\x91\x6E\x89\x70\xCC\xDF\xDA\xBE\xDE\xDD\xBD"
    "EB",  // HGS創英ﾌﾟﾚｾﾞﾝｽEB
    "OCRB",
    "Sydnie",
    "",
};

// 256色(8bit) カラーパレットあり, 1677万色(24bit) カラーパレットなし
const char* const ColourModeNames[3] = {
    "256\x90\x46(8bit) \x83\x4A\x83\x89\x81\x5B\x83\x70\x83\x8C\x83\x62\x83\x67\x82\xA0\x82\xE8",
    "1677\x96\x9C\x90\x46(24bit) \x83\x4A\x83\x89\x81\x5B\x83\x70\x83\x8C\x83\x62\x83\x67\x82\xC8\x82\xB5",
    "",
};
// Indexed by m_nFullScreenBppDD, so the order must stay 32, 16, 8.
const char* const BppNames[4] = {
    "32bit(1677\x96\x9C\x90\x46)",  // 32bit(1677万色)
    "16bit(32768\x90\x46)",         // 16bit(32768色)
    "8bit(256\x90\x46)",            // 8bit(256色)
    "",
};
// Indexed by m_nFullScreenBppD3D. It has no 8-bit entry, so index 2, valid in BppNames, is the
// empty end mark here.
const char* const BppNamesD3D[3] = {
    "32bit(1677\x96\x9C\x90\x46)",  // 32bit(1677万色)
    "16bit(32768\x90\x46)",         // 16bit(32768色)
    "",
};
