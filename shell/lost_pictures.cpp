// shell/lost_pictures.cpp
#include "shell/lost_pictures.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "platform/bitmap_file.h"
#include "platform/program_name.h"

void cLostPictures::Save(const std::string& nativePath, const uint32_t* pixels, int width, int height) {
    // Hundreds or thousands a run, each one the run makes again: not worth a wait for the
    // disk each. The rename still leaves under its name a whole picture or none.
    if (SaveBitmapFile(nativePath, pixels, width, height, width, eWriteSync::kUnsynced)) return;
    const int nError = errno;
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_nLost++ > 0) return;
    m_strFirst = nativePath;
    m_nFirstError = nError;
}

bool cLostPictures::Say() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_nLost == 0) return false;
    const char* lpWhy = std::strerror(m_nFirstError);
    if (m_nLost == 1)
        std::fprintf(stderr, "%s: a picture could not be saved to %s: %s\n", ProgramName(),
                     m_strFirst.c_str(), lpWhy);
    else
        std::fprintf(stderr, "%s: %" PRId64 " pictures could not be saved, the first to %s: %s\n",
                     ProgramName(), m_nLost, m_strFirst.c_str(), lpWhy);
    return true;
}
