// shell/wave_file.h
// Reading a RIFF wave file for a sound buffer: the format record of its "fmt " chunk
// and the bytes of its "data" chunk. Chunks are walked with RIFF's even padding and
// every size is bounded by the file: a "data" chunk that claims more than the file
// holds keeps the whole sample frames that are there; a "fmt " chunk longer than the
// format record is read up to the record and skipped past; one shorter than 16 bytes
// is refused. A file is read piece by piece: the header first, then the samples, which
// are left unread when they pass what a sound buffer takes (DSBSIZE_MAX).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/direct_sound.h"

struct WAVEDATA {
    WAVEFORMATEX wfx;                // as read from the "fmt " chunk
    std::unique_ptr<BYTE[]> lpData;  // the sample bytes; null when dwSize passes DSBSIZE_MAX
    DWORD dwSize = 0;                // their count
};

// True when the file is a RIFF "WAVE" of PCM (format tag 1) with a "fmt " chunk and,
// after it, a "data" chunk. The path is a program path. The sample bytes take their
// memory at the sound load's "file" step (SoundMemoryStep).
bool DS_ReadWav(const char* file, WAVEDATA* out);
// Frees the sample bytes and nulls the pointer.
void DS_FreeWav(WAVEDATA* data);
