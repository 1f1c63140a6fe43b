// shell/midi_file.h
// Standard MIDI files (format 0 or 1) read whole and rebuilt in memory as one
// format-0 track: the tracks' events merged by time, each with its own status byte
// and none of the tracks' own end-of-track events, one end-of-track at the latest
// time. A damaged file never reads past its end: a track stops at its chunk end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A variable-length quantity of at most 4 bytes read from p (at most nAvail bytes
// are looked at). Returns the bytes read, 1..4; 0 when the fourth byte (or the last
// available one) still has its continuation bit: the value is then unusable (0).
int ReadVlq(const uint8_t* p, uint32_t* value, size_t nAvail = 4);
// Writes value as a variable-length quantity; returns the bytes written, 1..4, or 0
// with nothing written for values of 2^28 and above, which four bytes cannot hold.
int WriteVlq(uint8_t* out, uint32_t value);
// The largest value WriteVlq can write.
constexpr uint32_t kMaxVlq = 0x0FFFFFFF;

// Offsets of the rebuilt image.
constexpr uint32_t kMidiImageHeaderSize = 22;  // "MThd" 6 0 1 division "MTrk" length

class cMidiFile {
public:
    explicit cMidiFile(const char* name);
    virtual ~cMidiFile();
    cMidiFile(const cMidiFile&) = delete;
    cMidiFile& operator=(const cMidiFile&) = delete;

    // Reads the file and converts it; a refused or missing file leaves no image.
    void Load(const char* name);
    // The rebuilt image of a file held in memory, or null with the refusal logged.
    std::unique_ptr<std::vector<uint8_t>> CheckHeader(const uint8_t* file, size_t size);
    std::unique_ptr<std::vector<uint8_t>> Convert(const uint8_t* file, size_t size);

    const std::vector<uint8_t>* Image() const { return m_lpImage.get(); }
    const std::string& Name() const { return m_strName; }

protected:
    // One event while converting: its absolute time, status byte, and where the bytes
    // after the status lie in the file.
    struct cParseNode {
        uint64_t nTime;
        uint8_t nStatus;
        uint32_t nOffset;
        uint32_t nLength;
    };
    using cTrackList = std::vector<cParseNode>;

    // One list per track, the appended end-of-track event last in the last list.
    std::vector<cTrackList> ParseTracks(const uint8_t* file, size_t size);
    // All events in time order; equal times keep the order of their tracks.
    std::vector<cParseNode> MergeTracks(const std::vector<cTrackList>& tracks);
    // The image of the merged events. A delta beyond kMaxVlq is written as kMaxVlq, so
    // the image stays readable; a parsed file never has one (each gap of the merge lies
    // within one gap of a single track, whose delta is a four-byte quantity).
    std::unique_ptr<std::vector<uint8_t>> BuildFormat0(const uint8_t* file,
                                                       const std::vector<cParseNode>& events);

    std::unique_ptr<std::vector<uint8_t>> m_lpImage;
    std::string m_strName;
};
