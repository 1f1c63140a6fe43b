// shell/midi_file.cpp
// The reader keeps the merge order of the original tracks exactly (equal times: the
// lower track first), because songs rely on a controller change arriving before the
// note of another track at the same tick.
#include "shell/midi_file.h"

#include <algorithm>
#include <cstring>

#include "platform/file_system.h"
#include "shell/report_log.h"

namespace {

// "標準MIDIでない(4)" and its siblings, as stored bytes.
const char kNotStandard4[] =
    "\x95\x57\x8f\x80"
    "MIDI"
    "\x82\xc5\x82\xc8\x82\xa2(4)";
const char kNotStandard6[] =
    "\x95\x57\x8f\x80"
    "MIDI"
    "\x82\xc5\x82\xc8\x82\xa2(6)";
// "対応フォーマットが2でない"
const char kFormat2[] =
    "\x91\xce\x89\x9e\x83\x74\x83\x48\x81\x5b\x83\x7d\x83\x62\x83\x67\x82\xaa"
    "2"
    "\x82\xc5\x82\xc8\x82\xa2";
// "対応フォーマットが0または1でない"
const char kFormatNot01[] =
    "\x91\xce\x89\x9e\x83\x74\x83\x48\x81\x5b\x83\x7d\x83\x62\x83\x67\x82\xaa"
    "0"
    "\x82\xdc\x82\xbd\x82\xcd"
    "1"
    "\x82\xc5\x82\xc8\x82\xa2";
// "ファイルが開けません"
const char kCannotOpen[] = "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1";

// Marks an event that has no bytes in the file; BuildFormat0 takes kEndOfTrackBytes for it instead
// of adding the offset to the file pointer.
constexpr uint32_t kEndOfTrackOffset = 0xFFFFFFFFu;  // the appended event's bytes are 2F 00
const uint8_t kEndOfTrackBytes[2] = {0x2F, 0x00};

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t BigEndian16(const uint8_t* p) {
    return (uint32_t(p[0]) << 8) | p[1];
}
void PutBigEndian32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

}  // namespace

// Takes seven bits from each byte, high group first, until a byte with bit 7 clear: 81 48 gives (1
// << 7) | 0x48 = 200 and returns 2. Returns 0 with the value 0 when the number does not end within
// four bytes or the bytes available.
int ReadVlq(const uint8_t* p, uint32_t* value, size_t nAvail) {
    uint32_t v = 0;
    size_t n = std::min<size_t>(nAvail, 4);
    for (size_t i = 0; i < n; ++i) {
        v = (v << 7) | (p[i] & 0x7F);
        if ((p[i] & 0x80) == 0) {
            *value = v;
            return static_cast<int>(i + 1);
        }
    }
    *value = 0;
    return 0;
}

int WriteVlq(uint8_t* out, uint32_t value) {
    if (value > kMaxVlq) return 0;
    uint8_t tmp[4];
    int n = 0;
    // The groups come out lowest first and are turned round below, with bit 7 set on all but the
    // last: 200 gives 48 01, then 81 48. The do loop makes a value of 0 still write one byte.
    do {
        tmp[n++] = value & 0x7F;
        value >>= 7;
    } while (value != 0);
    for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i] | (i + 1 < n ? 0x80 : 0x00);
    return n;
}

cMidiFile::cMidiFile(const char* name) {
    Load(name);
}

cMidiFile::~cMidiFile() = default;

void cMidiFile::Load(const char* name) {
    m_strName = name ? name : "";
    // Dropped before the file is opened, so a failed load leaves no image rather than the previous
    // song's.
    m_lpImage.reset();
    FILE* f = OpenFile(m_strName.c_str(), "rb");
    if (!f) {
        ReportLogEc("Midi %s Create %s", m_strName.c_str(), kCannotOpen);
        return;
    }
    std::vector<uint8_t> file;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) file.insert(file.end(), chunk, chunk + n);
    std::fclose(f);
    m_lpImage = CheckHeader(file.data(), file.size());
}

std::unique_ptr<std::vector<uint8_t>> cMidiFile::CheckHeader(const uint8_t* file, size_t size) {
    const char* name = m_strName.c_str();
    if (size < 4 || std::memcmp(file, "MThd", 4) != 0) {
        ReportLogEc("Midi %s Init %s", name, kNotStandard4);
        return nullptr;
    }
    // The header length must be exactly 6, which puts the first chunk at offset 8 + 6 = 14, where
    // the later steps expect it.
    if (size < 8 || BigEndian32(file + 4) != 6) {
        ReportLogEc("Midi %s Init %s", name, kNotStandard6);
        return nullptr;
    }
    // A file too short to hold the format word gets 0xFFFF and is refused below as neither 0 nor
    // 1.
    uint32_t format = size < 10 ? 0xFFFF : BigEndian16(file + 8);
    if (format == 2) {
        ReportLogEc("Midi %s Init %s", name, kFormat2);
        return nullptr;
    }
    if (format > 2) {
        ReportLogEc("Midi %s Init %s", name, kFormatNot01);
        return nullptr;
    }
    // The 18 bytes required here also cover the track count and time division at offsets 10 to 13,
    // which ParseTracks and BuildFormat0 read without a check of their own.
    if (size < 18 || std::memcmp(file + 14, "MTrk", 4) != 0) {
        ReportLogEc("Midi %s Init %s", name, kNotStandard4);
        return nullptr;
    }
    return Convert(file, size);
}

std::unique_ptr<std::vector<uint8_t>> cMidiFile::Convert(const uint8_t* file, size_t size) {
    std::vector<cTrackList> tracks = ParseTracks(file, size);
    return BuildFormat0(file, MergeTracks(tracks));
}

// Turns each track into a list of events with absolute times. The events keep offsets into the
// file, not copies, so the file's bytes must stay in place until BuildFormat0 has run.
std::vector<cMidiFile::cTrackList> cMidiFile::ParseTracks(const uint8_t* file, size_t size) {
    uint32_t nTracks = BigEndian16(file + 10);
    // Sized by the header's count; a track whose chunk is absent stays an empty list.
    std::vector<cTrackList> tracks(nTracks);
    uint64_t nLatest = 0;
    size_t pos = 14;
    for (uint32_t t = 0; t < nTracks && pos + 8 <= size;) {
        uint32_t nChunkLength = BigEndian32(file + pos + 4);
        // Added in 64 bits so that a huge chunk length cannot wrap, then cut to the file's size: a
        // truncated last track is read as far as it goes.
        size_t end = std::min<uint64_t>(size, uint64_t(pos) + 8 + nChunkLength);
        if (std::memcmp(file + pos, "MTrk", 4) != 0) {  // a chunk of another kind
            pos = end;
            continue;
        }
        cTrackList& list = tracks[t++];
        size_t p = pos + 8;
        uint64_t nTime = 0;
        uint8_t nRunning = 0;
        while (p < end) {
            uint32_t delta;
            int n = ReadVlq(file + p, &delta, end - p);
            if (n == 0 || p + n >= end) break;
            p += n;
            uint8_t status = nRunning;
            // A byte with bit 7 clear is already data and the previous status applies again: after
            // 90 3C 40, the bytes 00 3E 40 are a delta of 0 and another 90 event.
            if (file[p] & 0x80) status = file[p++];
            if (status == 0) break;  // data with no status to run on
            nRunning = status;
            uint64_t length;
            if (status == 0xFF) {
                if (p >= end) break;
                // The track's own end is not stored, since one in the middle of the merged track
                // would end the song early. Its delta still counts, so silence after the last note
                // is kept.
                if (file[p] == 0x2F) {  // end of track: whatever its length field says
                    nTime += delta;
                    break;
                }
                uint32_t metaLength;
                int m = ReadVlq(file + p + 1, &metaLength, end - p - 1);
                if (m == 0) break;
                // Counts the type byte, the length field and the data: for FF 51 03 and three data
                // bytes, 1 + 1 + 3 = 5.
                length = 1 + uint64_t(m) + metaLength;
            } else if (status == 0xF0 || status == 0xF7) {
                uint32_t sysexLength;
                int m = ReadVlq(file + p, &sysexLength, end - p);
                if (m == 0) break;
                length = uint64_t(m) + sysexLength;
            } else if ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) {
                // Program change and channel pressure carry one data byte.
                length = 1;
            } else {
                length = 2;
            }
            if (p + length > end) break;  // an event cut off by the chunk end
            // Added only once the event is known to fit, so a cut-off event does not lengthen the
            // track.
            nTime += delta;
            // The status is stored even when the file left it out, because after the merge the
            // preceding event may come from another track.
            list.push_back({nTime, status, static_cast<uint32_t>(p), static_cast<uint32_t>(length)});
            p += length;
        }
        nLatest = std::max(nLatest, nTime);
        pos = end;
    }
    // A header that counts no tracks still gets one list, so that back() below has something to
    // take the end event.
    if (tracks.empty()) tracks.resize(1);
    // The one end of track goes on the last list at the latest time of all tracks; as equal times
    // keep track order, the merge leaves it last.
    tracks.back().push_back({nLatest, 0xFF, kEndOfTrackOffset, 2});
    return tracks;
}

std::vector<cMidiFile::cParseNode> cMidiFile::MergeTracks(const std::vector<cTrackList>& tracks) {
    // Every list is in time order, so a stable sort of the lists laid end to end in
    // track order gives the merge in which the lowest track wins equal times.
    std::vector<cParseNode> all;
    for (const cTrackList& list : tracks) all.insert(all.end(), list.begin(), list.end());
    std::stable_sort(all.begin(), all.end(),
                     [](const cParseNode& a, const cParseNode& b) { return a.nTime < b.nTime; });
    return all;
}

std::unique_ptr<std::vector<uint8_t>> cMidiFile::BuildFormat0(const uint8_t* file,
                                                              const std::vector<cParseNode>& events) {
    auto image = std::make_unique<std::vector<uint8_t>>(kMidiImageHeaderSize);
    uint8_t* h = image->data();
    std::memcpy(h, "MThd", 4);
    PutBigEndian32(h + 4, 6);
    h[8] = 0, h[9] = 0;    // format 0
    h[10] = 0, h[11] = 1;  // one track
    // The time division is copied unchanged, so the ticks keep their length.
    h[12] = file[12], h[13] = file[13];
    std::memcpy(h + 14, "MTrk", 4);
    uint64_t nPrevious = 0;
    for (const cParseNode& e : events) {
        uint8_t vlq[4];
        // Back from absolute times to gaps: events at 0, 96 and 96 get deltas 0, 96 and 0. The
        // merge order guarantees that no difference is negative.
        uint64_t delta = e.nTime - nPrevious;
        // Capped because WriteVlq writes nothing for a larger value, which would leave the event
        // without a delta.
        const int n = WriteVlq(vlq, static_cast<uint32_t>(std::min<uint64_t>(delta, kMaxVlq)));
        image->insert(image->end(), vlq, vlq + n);
        image->push_back(e.nStatus);
        const uint8_t* bytes = e.nOffset == kEndOfTrackOffset ? kEndOfTrackBytes : file + e.nOffset;
        image->insert(image->end(), bytes, bytes + e.nLength);
        nPrevious = e.nTime;
    }
    // The track length is known only now. The image's data pointer is fetched again because the
    // inserts may have moved the storage that h pointed to.
    PutBigEndian32(image->data() + 18, static_cast<uint32_t>(image->size() - kMidiImageHeaderSize));
    return image;
}
