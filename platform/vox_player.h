// platform/vox_player.h
// The Ogg player objects the music manager drives through their six operations
// (load, play, stop, reset, loop count, destroy): an Ogg Vorbis file read whole into
// memory and decoded by libvorbisfile inside the audio render, converted to stereo
// at the output rate by a resampler that is fed across the loop point, so a loop has
// no gap.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class cVoxPlayer {
public:
    // True (1) when the file can be played.
    virtual int Load(const char* path) = 0;
    // Why the last Load failed ("is empty", ...: words that follow the file's name), or
    // null when it did not fail or the player does not say.
    virtual const char* LoadError() const { return nullptr; }
    // Starts playing and returns at once.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // Ready for a new file (called before every Load).
    virtual void Reset() = 0;
    // 0x7FFFFFFF loops without end, 0 plays once, n plays n more times.
    virtual void SetLoop(int32_t nCount) = 0;
    // Destroys the object: the last call made on it.
    virtual void Destroy() = 0;

protected:
    virtual ~cVoxPlayer() = default;
};

constexpr int32_t kVoxLoopForever = 0x7FFFFFFF;

// A new player, or null.
cVoxPlayer* CreateVox();
using VOXCREATEPROC = cVoxPlayer* (*)();
// The factory the music manager looks up ("CreateVox"); tests may replace it (null:
// the Ogg side is missing).
VOXCREATEPROC GetCreateVox();
void SetCreateVoxForTests(VOXCREATEPROC proc);

struct OggVorbis_File;

class cOggVoxPlayer final : public cVoxPlayer {
public:
    cOggVoxPlayer();
    int Load(const char* path) override;
    const char* LoadError() const override;
    // Load of a file already read: the bytes are kept and decoded from memory.
    int LoadBytes(std::vector<uint8_t> bytes);
    void Play() override;
    void Stop() override;
    void Reset() override;
    void SetLoop(int32_t nCount) override;
    void Destroy() override;

    // Adds nFrames stereo frames at nRate (16-bit scale) to pMix; nothing while stopped.
    void RenderAdd(int32_t* pMix, int nFrames, int nRate);
    bool IsPlaying() const;
    // The file's own rate and channels (0 before a successful Load).
    int SourceRate() const;
    int SourceChannels() const;

private:
    ~cOggVoxPlayer() override;
    void ClearLocked();
    void RewindLocked();
    bool DecodeMoreLocked();

    mutable std::mutex m_Mutex;
    std::vector<uint8_t> m_vFile;
    std::unique_ptr<OggVorbis_File> m_pVorbis;
    bool m_bOpen = false;
    std::vector<float> m_vSource;  // decoded stereo frames not yet played
    uint64_t m_nPosition = 0;      // 32.32 frames into m_vSource
    int m_nRate = 0, m_nChannels = 0;
    bool m_bPlaying = false;
    bool m_bDrained = false;  // the last pass has been put into the stream
    int32_t m_nLoop = 0;
    int32_t m_nLoopsLeft = 0;
    const char* m_pLoadError = nullptr;
};
