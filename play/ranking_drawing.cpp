// play/ranking_drawing.cpp
// The ranking board and the result panel, in the second game font. Entry names are
// drawn with the font's icon letters switched off, so lower-case names stay letters.
#include "play/ranking_drawing.h"

#include <algorithm>
#include <string>

#include "content/stage_data.h"
#include "graphics/blit.h"
#include "objects/graphic_ref.h"
#include "records/game_fonts.h"
#include "records/progress_state.h"
#include "records/ranking.h"
#include "records/system_data.h"
#include "shell/checked_access.h"
#include "shell/scene_manager.h"
#include "shell/system_ini.h"
#include "shell/text_util.h"

namespace {

// The mark of a new entry: a 16 x 16 cell of the accessory sheet.
constexpr int kMarkSurface = 49, kMarkX = 16, kMarkY = 48;

// A null sheet only leaves the mark out; the caller goes on drawing.
void DrawNewMark(DDSURFACEDATA* dst, int x, int y) {
    if (DDSURFACEDATA* sheet = SystemSurface(kMarkSurface))
        DDBltFast(dst, x, y, 16, 16, sheet, kMarkX, kMarkY, 1);
}

// Draws text with the icon letters off where the project turns them on for this font.
void DrawLetters(Font& font, DDSURFACEDATA* dst, int x, int y, const char* text) {
    // g_Font[1] is shared by all the drawing here, so the switch has to be back on before this
    // returns. It is set to 1, not to a saved value: the project's setting alone decides what the
    // font goes back to.
    const bool bIcons = g_SystemData.m_bIconLetters != 0;
    if (bIcons) font.m_bIcon = 0;
    font.DrawText(dst, x, y, text);
    if (bIcons) font.m_bIcon = 1;
}

// The labels are entries 5 onwards of the system texts in genre order, so genre 2 reads entry 7.
// The reference points into g_SystemData and holds only while that vector is unchanged.
const std::string& GenreLabel(int genre) {
    return CheckedAt(g_SystemData.m_vecText, 5 + genre);
}

// Times are held in hundredths of a second and need formatting; the other genres are plain
// numbers. Board and panel both come through here, so a value looks the same in each.
void DrawGenreValue(Font& font, DDSURFACEDATA* dst, int x, int y, int genre, int value) {
    if (genre == kRankingTimeGenre) {
        std::string time;
        FormatCentiseconds(&time, value);
        font.DrawText(dst, x, y, time.c_str());
    } else {
        font.DrawTextF(dst, x, y, "%d", value);
    }
}

// The run's value of genre g: the run totals of the game in progress, in genre order.
int RunValue(int genre) {
    switch (genre) {
        case 0:
            return g_Progress.m_nTotalScore;
        case 1:
            return g_Progress.m_nTotalTime;
        case 2:
            return g_Progress.m_nTotalClearTime;
        case 3:
            return g_Progress.m_nTotalHp;
        default:
            return g_Progress.m_nTotalSp;
    }
}

}  // namespace

void DrawRankingBoard(const cRankingTable& table, DDSURFACEDATA* dst, int x, int y, int genre,
                      int highlight) {
    const std::vector<cRankingEntry>& entries = table.m_vEntries;
    Font& font = g_Font[1];
    // The box has a fixed size, whatever the number of entries.
    font.DrawBox(dst, x + 1, y + 1, 270, 350);
    const std::string& label = GenreLabel(genre);
    if (g_SystemIni.nEnglish) {
        const std::string title = "Ranking     " + label;
        DrawLetters(font, dst, x, y, title.c_str());
    } else {
        font.DrawTextF(dst, x, y, "\x83\x89\x83\x93\x83\x4C\x83\x93\x83\x4F    %s",
                       label.c_str());  // ランキング
    }

    // Lines up the right ends of the values. The width comes from the first entry, so this relies
    // on no later score having more digits. With 12000 first (5 digits) that row starts at x +
    // 144, and 900 (3 digits) starts at 16 * (5 - 3 + 9) = 176.
    int nDigits = 8;
    if (genre != kRankingTimeGenre) nDigits = entries.empty() ? 1 : DigitCount(entries.front().m_nScore);
    for (size_t i = 0; i < entries.size(); ++i) {
        const cRankingEntry& e = entries[i];
        // An unused entry leaves its row blank; later entries keep the rank number and row of
        // their index.
        if (!e.m_bUsed) continue;
        const int rowY = y + 16 * (static_cast<int>(i) + 1);
        font.DrawTextF(dst, x + 16, rowY, "%d", static_cast<int>(i) + 1);
        DrawLetters(font, dst, x + 64, rowY, e.m_strName.c_str());
        if (genre == kRankingTimeGenre)
            DrawGenreValue(font, dst, x + 144, rowY, genre, e.m_nScore);
        else if (genre >= 0 && genre < kRankingTables)
            DrawGenreValue(font, dst, x + 16 * (nDigits - DigitCount(e.m_nScore) + 9), rowY, genre,
                           e.m_nScore);
    }

    // The hint stands one row below the last entry, and only when the mode has several genres to
    // show. It is centred on x + 136, at 8 dots per character for half a 16-dot cell: 10
    // characters start at x + 56.
    if (g_SystemData.CountRankingGenres(CurrentPlayMode()) > 1) {
        const std::string& hint = CheckedAt(g_SystemData.m_vecText, 24);
        font.DrawText(dst, x + 136 - 8 * MbsCharCount(hint.c_str()),
                      y + 16 * static_cast<int>(entries.size()) + 16, hint.c_str());
    }
    // Row 0 is the title, so entry 0 is marked at y + 16, in the free cell left of its rank
    // number.
    if (highlight != -1) DrawNewMark(dst, x, y + 16 * (highlight + 1));
}

void DrawRankingBoard(const cRankingFile& file, DDSURFACEDATA* dst, int x, int y, int genre, int highlight) {
    if (genre < 0 || genre >= static_cast<int>(file.m_vTables.size())) return;
    DrawRankingBoard(file.m_vTables[static_cast<size_t>(genre)], dst, x, y, genre, highlight);
}

// Works in two passes over the same list: the first finds the widest label and value, the second
// draws, since the box must be sized before any text goes on it. Direct play passes over the play
// mode's switches but still obeys the stage's.
void DrawResultPanel(DDSURFACEDATA* dst, int x, int y, const std::vector<int>* newRanks) {
    const cRankingModeRecord& modeRecord = CheckedAt(g_SystemData.m_vecRankingGenre, CurrentPlayMode());
    std::vector<int> shown;
    for (int g = 0; g < kRankingTables; ++g) {
        const size_t i = static_cast<size_t>(g);
        if (GenreSwitchOn(g_Stage.m_vRankingGenre, i) &&
            (g_bDirectPlay || GenreSwitchOn(modeRecord.m_vecGenre, i)))
            shown.push_back(g);
    }
    if (shown.empty()) return;

    int nLabelWidth = 1, nValueWidth = 1;
    for (int g : shown) {
        nLabelWidth = std::max(nLabelWidth, MbsCharCount(GenreLabel(g).c_str()));
        nValueWidth = std::max(nValueWidth, DigitCount(RunValue(g)));
        if (g == kRankingTimeGenre) nValueWidth = std::max(nValueWidth, 8);
    }
    Font& font = g_Font[1];
    // The 3 extra cells are the left margin, where the marks go, a gap before the value and a
    // right margin. Label width 5 and value width 8 give a box of 256 dots, with labels at x + 16
    // and values at x + 112.
    font.DrawBox(dst, x, y, (nValueWidth + nLabelWidth + 3) * 16, 16 * static_cast<int>(shown.size()));
    int rowY = y;
    for (int g : shown) {
        font.DrawText(dst, x + 16, rowY, GenreLabel(g).c_str());
        DrawGenreValue(font, dst, x + 16 * nLabelWidth + 32, rowY, g, RunValue(g));
        rowY += 16;
    }
    if (!newRanks) return;
    int markY = y;
    for (int rank : *newRanks) {
        if (rank == -1) continue;
        DrawNewMark(dst, x, markY);
        markY += 16;
    }
}
