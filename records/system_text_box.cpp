// records/system_text_box.cpp
// The boxes of system texts: their width and place, and their drawing in the second
// game font (apart from the reader of "System.dat", which needs no graphics).
#include <algorithm>
#include <string>

#include "records/game_fonts.h"
#include "records/system_data.h"
#include "shell/checked_access.h"
#include "shell/text_util.h"

int cSystemData::BoxColumns(int nFirst, int nCount, int bCursor) const {
    int w = 0;
    for (int i = 0; i < nCount; ++i) w = std::max(w, MbsCharCount(CheckedAt(m_vecText, nFirst + i).c_str()));
    return bCursor ? w + 1 : w;
}

int cSystemData::SystemTextBoxLeft(int nCentreX, int nFirst, int nCount, int bCursor) const {
    return nCentreX - BoxColumns(nFirst, nCount, bCursor) * 16 / 2;
}

void cSystemData::DrawSystemTextBox(DDSURFACEDATA* lpTarget, int nX, int nY, int nFirst, int nCount,
                                    int bCursor) const {
    if (nCount == 0) return;
    std::string text;
    for (int i = 0; i < nCount; ++i) {
        if (bCursor) text += ' ';
        text += CheckedAt(m_vecText, nFirst + i);
        text += '\n';
    }
    // Every caller draws on the back buffer and passes it here; the text is never a format.
    g_Font[1].DrawTextRect(lpTarget, nX, nY, BoxColumns(nFirst, nCount, bCursor) * 16, nCount * 16,
                           text.c_str());
}
