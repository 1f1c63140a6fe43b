// records/replay.h
// The input of one attempt at a stage: its random seed and player 1's direction and
// button words of every frame, each word stream kept as distinct successive values
// with the number of frames each lasted. Given the stage as it was set up, the seed
// and these words, the play repeats itself exactly. The record reads and writes its
// image alone (replay.cpp needs nothing above the record files); the replay file, its
// name and the requests around it are replay_file.cpp.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "content/serial_record.h"

class cStageData;
class cProgressState;

class cReplay : public cSerialRecord {
public:
    cReplay();
    cReplay(const cReplay& src) : cSerialRecord(src) { *this = src; }
    // The streams and the seed; the playback position is the target's own.
    cReplay& operator=(const cReplay& src);

    // The seed 0, both streams empty, playback from the start.
    void Clear();
    // Appends one frame: words[0] the direction word, words[1] the button word.
    void RecordFrame(const uint16_t words[2]);
    // Writes the next recorded frame into words; 1 (nothing written) once either
    // stream has no frame left, else 0.
    int PlayFrame(uint16_t words[2]);
    // Plays back from the first frame again.
    void Rewind();

    // The image: the field block (the seed), then per list a u32 count and its values
    // (directions, buttons as int16, their runs as int32). A list counting more values
    // than the file holds, a value list and its run list of unequal length or a run
    // below 1 fail the read, and the replay is left as it was.
    bool Read(FILE* f) override;
    bool Write(FILE* f) override;

    // The replay file: the data version, the stage image (placements of stage, settings
    // of start), this replay's image, the progress image. 1 written, 0 when the file
    // could not be written (any earlier file of the name is kept).
    int SaveReplayFile(const char* path, cStageData& stage, cStageData& start, cProgressState& progress);
    // Reads a replay file into stage, settings (its settings part), this replay and
    // (files of version 173 on) progress. 1 read; 0, every target unchanged, when the
    // file cannot be opened or is damaged (one report-log line names it).
    int LoadReplayFile(const char* path, cStageData& stage, cStageData& settings, cProgressState& progress);

    std::vector<int16_t> m_vecDir;
    std::vector<int16_t> m_vecButton;
    std::vector<int32_t> m_vecDirRun;
    std::vector<int32_t> m_vecButtonRun;
    int32_t m_nSeed = 0;

    // Playback position: the current entry of each stream and the frames of it played.
    int m_nDirPos = 0;
    int m_nButtonPos = 0;
    int m_nDirCount = 0;
    int m_nButtonCount = 0;

protected:
    void RegisterFields(int32_t nVersion) override;
};

// The attempt being recorded or played back, and the attempt before it.
extern cReplay g_Replay;
extern cReplay g_ReplayPrev;
// Frames left before the replay keys' refusal sound may sound again.
extern int g_nReplayKeyWait;
