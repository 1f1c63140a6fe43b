// records/replay.cpp
#include "records/replay.h"

#include "content/record_file.h"

// Keeps the input of an attempt as run lengths and gives it back frame by frame. RecordFrame
// appends to two independent streams, one of direction words and one of button words, each a value
// list with a run list beside it; PlayFrame walks each stream with its own position and frame
// count. Read and Write hold the seed and the four lists in one fixed order. The two lists of a
// stream must keep equal length, so code that changes one has to change the other.
cReplay::cReplay() {
    Register(g_nDataVersion);
    Clear();
}

void cReplay::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddDword(&m_nSeed, 1, "m_nSeed");
}

cReplay& cReplay::operator=(const cReplay& src) {
    if (this == &src) return *this;
    cSerialRecord::operator=(src);
    m_vecDir = src.m_vecDir;
    m_vecButton = src.m_vecButton;
    m_vecDirRun = src.m_vecDirRun;
    m_vecButtonRun = src.m_vecButtonRun;
    m_nSeed = src.m_nSeed;
    return *this;
}

void cReplay::Clear() {
    cSerialRecord::Clear();
    m_vecDir.clear();
    m_vecButton.clear();
    m_vecDirRun.clear();
    m_vecButtonRun.clear();
    Rewind();
}

void cReplay::Rewind() {
    m_nDirPos = 0;
    m_nButtonPos = 0;
    m_nDirCount = 0;
    m_nButtonCount = 0;
}

namespace {

// The words 4, 4, 4, 0 leave the values {4, 0} and the runs {3, 1}.
void RecordWord(std::vector<int16_t>& values, std::vector<int32_t>& runs, uint16_t word) {
    const int16_t value = static_cast<int16_t>(word);
    if (!values.empty() && !runs.empty() && values.back() == value) {
        ++runs.back();
        return;
    }
    values.push_back(value);
    runs.push_back(1);
}

// A stream is played to its end when either of its lists has no entry at pos (the
// lists can differ only when altered from outside).
bool StreamEnded(const std::vector<int16_t>& values, const std::vector<int32_t>& runs, int pos) {
    return pos < 0 || static_cast<size_t>(pos) >= values.size() || static_cast<size_t>(pos) >= runs.size();
}

uint16_t PlayWord(const std::vector<int16_t>& values, const std::vector<int32_t>& runs, int& pos,
                  int& count) {
    const uint16_t word = static_cast<uint16_t>(values[static_cast<size_t>(pos)]);
    ++count;
    // The entry is left once its run is used up: with runs {3, 1} the count goes 1, 2, then 3,
    // which sets it back to 0 and moves pos to 1.
    if (count >= runs[static_cast<size_t>(pos)]) {
        count = 0;
        ++pos;
    }
    return word;
}

template <class T>
bool ReadList(FILE* f, std::vector<T>& v) {
    int32_t n = 0;
    // The element size lets the count be held against the bytes in the file before resize asks for
    // the memory.
    if (!RecordReadCount(f, n, static_cast<int64_t>(sizeof(T)))) return false;
    v.resize(static_cast<size_t>(n));
    if (n > 0 && !RecordReadBytes(f, v.data(), v.size() * sizeof(T))) return false;
    return true;
}

template <class T>
bool WriteList(FILE* f, const std::vector<T>& v) {
    bool bOk = RecordWriteU32(f, static_cast<uint32_t>(v.size()));
    if (!v.empty()) bOk = RecordWriteBytes(f, v.data(), v.size() * sizeof(T)) && bOk;
    return bOk;
}

bool RunsAreValid(const std::vector<int32_t>& runs) {
    for (int32_t run : runs) {
        // PlayWord counts before it compares, so a run of 0 would still last one frame and shift
        // its stream against the other.
        if (run < 1) return false;
    }
    return true;
}

}  // namespace

void cReplay::RecordFrame(const uint16_t words[2]) {
    RecordWord(m_vecDir, m_vecDirRun, words[0]);
    RecordWord(m_vecButton, m_vecButtonRun, words[1]);
}

int cReplay::PlayFrame(uint16_t words[2]) {
    // Both streams are tested before either moves, so a frame is played whole or not at all.
    if (StreamEnded(m_vecDir, m_vecDirRun, m_nDirPos) ||
        StreamEnded(m_vecButton, m_vecButtonRun, m_nButtonPos)) {
        return 1;
    }
    words[0] = PlayWord(m_vecDir, m_vecDirRun, m_nDirPos, m_nDirCount);
    words[1] = PlayWord(m_vecButton, m_vecButtonRun, m_nButtonPos, m_nButtonCount);
    return 0;
}

bool cReplay::Read(FILE* f) {
    cReplay r;
    if (!r.cSerialRecord::Read(f)) return false;
    if (!ReadList(f, r.m_vecDir) || !ReadList(f, r.m_vecButton) || !ReadList(f, r.m_vecDirRun) ||
        !ReadList(f, r.m_vecButtonRun)) {
        return false;
    }
    if (r.m_vecDir.size() != r.m_vecDirRun.size() || r.m_vecButton.size() != r.m_vecButtonRun.size()) {
        return RecordReadFail(
            "replay lists of unequal length (directions %zu, runs %zu; buttons %zu, runs %zu)",
            r.m_vecDir.size(), r.m_vecDirRun.size(), r.m_vecButton.size(), r.m_vecButtonRun.size());
    }
    if (!RunsAreValid(r.m_vecDirRun) || !RunsAreValid(r.m_vecButtonRun)) {
        return RecordReadFail("replay run below 1");
    }
    *this = r;
    // The assignment copies no playback position, and the old one belongs to the lists just
    // replaced.
    Rewind();
    return true;
}

bool cReplay::Write(FILE* f) {
    bool bOk = cSerialRecord::Write(f);
    bOk = WriteList(f, m_vecDir) && bOk;
    bOk = WriteList(f, m_vecButton) && bOk;
    bOk = WriteList(f, m_vecDirRun) && bOk;
    return WriteList(f, m_vecButtonRun) && bOk;
}
