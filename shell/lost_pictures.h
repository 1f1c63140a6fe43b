// shell/lost_pictures.h
// The pictures a run saves into its --bmp folder (the player's and playstage's): each
// one that cannot be saved, as on a full disk, is counted rather than said, and the
// count is said once at the end, naming the first and why it failed.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

class cLostPictures {
public:
    // Saves the picture as a BMP file through the one write (not synced to the disk); one
    // that cannot be saved leaves nothing under its name and is counted. Any thread.
    void Save(const std::string& nativePath, const uint32_t* pixels, int width, int height);
    // "PROGRAM: a picture could not be saved to PATH: WHY", or "PROGRAM: N pictures could
    // not be saved, the first to PATH: WHY", on standard error (PROGRAM the program's
    // name, WHY the error the first one's write left); false, saying nothing, when every
    // picture was saved.
    bool Say() const;

private:
    mutable std::mutex m_Mutex;
    int64_t m_nLost = 0;
    std::string m_strFirst;
    int m_nFirstError = 0;  // the errno the first failed write left
};
