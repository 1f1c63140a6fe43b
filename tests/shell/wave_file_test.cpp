// tests/shell/wave_file_test.cpp
#include "shell/wave_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "support/temp_dir.h"
#include "support/wave_fixture.h"

namespace {

// Copies exactly dwSize bytes, so comparing the result checks the reported size along with the
// content. lpData must hold at least that many.
std::vector<uint8_t> Bytes(const WAVEDATA& w) {
    return std::vector<uint8_t>(w.lpData.get(), w.lpData.get() + w.dwSize);
}

// Two stereo frames of 4 bytes each, 8 bytes in all. The negative right-hand samples make swapped
// channels or bytes visible.
const ByteWriter kStereo16 = ByteWriter().I16(100).I16(-100).I16(200).I16(-200);

}  // namespace

// Rows are filled by position, and the order here is channels, bits, block size, rate, while
// PcmWave takes the rate before the bits.
struct ReadCase {
    const char* name;
    ByteWriter file;
    WORD channels, bits, blockAlign;
    DWORD rate;
    std::vector<uint8_t> data;
};

// In the cut-short row the chunk claims 400 bytes but 10 follow. At 4 bytes a frame that makes two
// whole frames, so 8 bytes are kept and the two trailing 7s dropped.
TEST(WaveFile, PcmFilesGiveTheirFormatAndSampleBytes) {
    // Three bytes make the data chunk odd. RIFF pads such a chunk to an even length without
    // counting the pad byte, so exactly three bytes must come back.
    const ByteWriter eight = ByteWriter().U8(0x80).U8(0xFF).U8(0x01);
    // Serves as one 24-bit frame and also as the body of a LIST chunk. There a reader that skipped
    // only the 3 counted bytes would look for the data chunk one byte too early.
    const ByteWriter odd = ByteWriter().U8(1).U8(2).U8(3);
    const ReadCase cases[] = {
        {"8-bit mono, odd data", PcmWave(1, 22050, 8, eight), 1, 8, 1, 22050, eight.Data()},
        {"16-bit stereo", PcmWave(2, 44100, 16, kStereo16), 2, 16, 4, 44100, kStereo16.Data()},
        {"24-bit mono", PcmWave(1, 48000, 24, odd), 1, 24, 3, 48000, odd.Data()},
        {"odd-sized chunk before data",
         RiffWave(ByteWriter()
                      .Append(FmtChunk(1, 2, 44100, 16, 4))
                      .Append(WaveChunk("LIST", odd))
                      .Append(WaveChunk("data", kStereo16))),
         2, 16, 4, 44100, kStereo16.Data()},
        {"fmt of 18 bytes",
         RiffWave(ByteWriter().Append(FmtChunk(1, 2, 44100, 16, 4, 18)).Append(WaveChunk("data", kStereo16))),
         2, 16, 4, 44100, kStereo16.Data()},
        {"fmt of 40 bytes",
         RiffWave(ByteWriter().Append(FmtChunk(1, 2, 44100, 16, 4, 40)).Append(WaveChunk("data", kStereo16))),
         2, 16, 4, 44100, kStereo16.Data()},
        {"a data chunk cut short keeps its whole frames",
         RiffWave(ByteWriter()
                      .Append(FmtChunk(1, 2, 44100, 16, 4))
                      .Bytes("data")
                      .U32(400)
                      .Append(kStereo16)
                      .U8(7)
                      .U8(7)),
         2, 16, 4, 44100, kStereo16.Data()},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.file.WriteTo(dir.File("a.wav")));
        WAVEDATA w;
        ASSERT_TRUE(DS_ReadWav(dir.File("a.wav").c_str(), &w));
        EXPECT_EQ(w.wfx.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(w.wfx.nChannels, c.channels);
        EXPECT_EQ(w.wfx.wBitsPerSample, c.bits);
        EXPECT_EQ(w.wfx.nBlockAlign, c.blockAlign);
        EXPECT_EQ(w.wfx.nSamplesPerSec, c.rate);
        EXPECT_EQ(Bytes(w), c.data);
        // Freeing must also clear the pointer, which the next line checks.
        DS_FreeWav(&w);
        EXPECT_EQ(w.lpData, nullptr);
    }
}

// The rows mark the edges of what is accepted. A fmt chunk of 14 bytes is refused where 16, 18 and
// 40 pass, and a data chunk ahead of its fmt is refused although both are present.
TEST(WaveFile, FilesThatAreNotPcmWavesAreRefused) {
    // This chunk is well formed, so a row that uses it is refused for the fault in its name and
    // not for its samples.
    const ByteWriter data = WaveChunk("data", kStereo16);
    const struct {
        const char* name;
        ByteWriter file;
    } cases[] = {
        {"format tag 3", RiffWave(ByteWriter().Append(FmtChunk(3, 2, 44100, 32, 8)).Append(data))},
        {"fmt shorter than 16 bytes",
         RiffWave(ByteWriter().Append(FmtChunk(1, 2, 44100, 16, 4, 14)).Append(data))},
        {"no data chunk", RiffWave(FmtChunk(1, 2, 44100, 16, 4))},
        {"data before fmt", RiffWave(ByteWriter().Append(data).Append(FmtChunk(1, 2, 44100, 16, 4)))},
        {"not RIFF", ByteWriter().Bytes("RIFX").U32(4).Bytes("WAVE")},
        {"RIFF of another form", WaveChunk("RIFF", ByteWriter().Bytes("AVI ").Append(data))},
        {"header only", ByteWriter().Bytes("RIFF")},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.file.WriteTo(dir.File("a.wav")));
        WAVEDATA w;
        EXPECT_FALSE(DS_ReadWav(dir.File("a.wav").c_str(), &w));
    }
    // A missing file cannot be a table row, because the loop writes a file for each row before
    // reading.
    WAVEDATA w;
    EXPECT_FALSE(DS_ReadWav(dir.File("missing.wav").c_str(), &w));
    // Opening and closing the stream leaves a file of zero bytes, which has to fail just as a
    // missing one does.
    std::ofstream(dir.File("empty.wav")).close();
    EXPECT_FALSE(DS_ReadWav(dir.File("empty.wav").c_str(), &w));
}
