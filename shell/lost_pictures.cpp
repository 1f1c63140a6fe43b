// shell/lost_pictures.cpp
#include "shell/lost_pictures.h"

#include <cinttypes>
#include <cstdio>

#include "platform/bitmap_file.h"

void cLostPictures::Save(const std::string& nativePath, const uint32_t* pixels, int width, int height) {
    // Hundreds or thousands a run, each one the run makes again: not worth a wait for the
    // disk each. The rename still leaves under its name a whole picture or none.
    if (SaveBitmapFile(nativePath, pixels, width, height, width, eWriteSync::kUnsynced)) return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_nLost++ == 0) m_strFirst = nativePath;
}

bool cLostPictures::Say(const char* lpProgram) const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_nLost == 0) return false;
    if (m_nLost == 1)
        std::fprintf(stderr, "%s: a picture could not be saved to %s\n", lpProgram, m_strFirst.c_str());
    else
        std::fprintf(stderr, "%s: %" PRId64 " pictures could not be saved, the first to %s\n", lpProgram,
                     m_nLost, m_strFirst.c_str());
    return true;
}
