// fuzz/fuzz_readers.cpp
// One fuzz target per file kind, all one program: the kind comes from the name it is
// started by (fuzz_stage, fuzz_palette, ... are links to it, see kKindNames): the input
// is written to a file and read as the player reads that kind, through the same open,
// bound checks and list readers (a bitmap, a MIDI song and an Ogg song are read from
// memory, as the player reads them once it has their bytes; a sound is loaded from its
// file into sound buffers and played). A refused file is a normal outcome; only
// crashes, hangs and unbounded allocations are findings.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/database.h"
#include "content/palette.h"
#include "content/record_context.h"
#include "content/record_file.h"
#include "content/serial_record.h"
#include "content/stage_file.h"
#include "fuzz/fuzz_input.h"
#include "records/progress_state.h"
#include "records/ranking.h"
#include "records/system_data.h"
#include "records/replay.h"
#include "records/world_map.h"
#include "platform/audio_device.h"
#include "platform/audio_mixer.h"
#include "platform/bitmap_file.h"
#include "platform/vox_player.h"
#include "shell/input_key_config.h"
#include "shell/midi_file.h"
#include "shell/sound.h"

namespace {

enum eFuzzKind {
    kStage,
    kPalette,
    kAnimeSet,
    kAnime,
    kBmpCharaExc,
    kSwordType,
    kEffect,
    kCharaEffect,
    kScrEffect,
    kPicture,
    kSound,
    kBgm,
    kKeyConfig,
    kBitmap,
    kWorldMap,
    kRanking,
    kSystem,
    kStorySlot,
    kReplay,
    kWave,
    kMidi,
    kOgg,
};

struct sKindName {
    const char* pName;
    eFuzzKind eKind;
};
constexpr sKindName kKindNames[] = {
    {"stage", kStage},
    {"palette", kPalette},
    {"animeset", kAnimeSet},
    {"anime", kAnime},
    {"bmp_charaexc", kBmpCharaExc},
    {"swordtype", kSwordType},
    {"effect", kEffect},
    {"charaeffect", kCharaEffect},
    {"screffect", kScrEffect},
    {"picture", kPicture},
    {"sound", kSound},
    {"bgm", kBgm},
    {"keyconfig", kKeyConfig},
    {"bitmap", kBitmap},
    {"worldmap", kWorldMap},
    {"ranking", kRanking},
    {"system", kSystem},
    {"storyslot", kStorySlot},
    {"replay", kReplay},
    {"wave", kWave},
    {"midi", kMidi},
    {"ogg", kOgg},
};

eFuzzKind g_eKind = kStage;

// Reads the input with a database list reader into its list of the readers' database,
// in place as the start-up reads it (the list starts from the defaults).
template <class T>
void ReadDatabase(std::vector<T>& list, bool (*pfnRead)(std::vector<T>&, FILE*)) {
    RecordDatabase().SetDefaults();
    FILE* f = RecordFileOpenReadNative(InputPath());
    if (!f) return;
    pfnRead(list, f);
    RecordFileClose(f);
}

void ReadStage() {
    if (!StageTrailerIsIntact(RecordFileOpenReadNative(InputPath()))) return;
    FILE* f = RecordFileOpenReadNative(InputPath());
    if (!f) return;
    RecordStage().Read(f);
    RecordFileClose(f);
    RecordStage().HasHero();
    RecordStage().SetDefaults();
}

// Reads the input into a fresh record of type T, as "System.dat" is read at start-up
// and a story slot into a copy that is kept only when read whole.
template <class T>
void ReadRecord() {
    FILE* f = RecordFileOpenReadNative(InputPath());
    if (!f) return;
    T record;
    record.Read(f);
    RecordFileClose(f);
}

void ReadPalette() {
    FILE* f = RecordFileOpenReadNative(InputPath());
    if (!f) return;
    RecordCommonPalette().Read(f);
    RecordFileClose(f);
    RecordCommonPalette() = cPalette();
}

// A sound effect as the player loads and plays it: the input is the wave file, loaded
// into a sound buffer and a copy sharing its samples, played through the device's mixer
// (held, so the target mixes by hand). The input's last bytes, samples or trailing bytes
// of the file alike, also choose the play: a byte position (within the sound, or as it
// comes), looping, each buffer's volume, whether the copy plays too and whether the
// position moves again mid-play, and how much is mixed. A voice's position past the end
// of the sound it plays is a finding.
void PlayWave(const uint8_t* data, size_t size) {
    uint8_t tail[8] = {};
    const size_t nTail = std::min<size_t>(size, sizeof tail);
    std::copy(data + size - nTail, data + size, tail + sizeof tail - nTail);
    const uint32_t position =
        tail[0] | (tail[1] << 8) | (tail[2] << 16) | (static_cast<uint32_t>(tail[3]) << 24);
    const uint8_t flags = tail[4];
    const int volume = -((tail[5] | (tail[6] << 8)) % 10001);
    const int blocks = 1 + tail[7] % 8;
    if (!WriteInput(data, size)) return;

    SOUNDENTRY entry{};
    if (DS_CreateSound(&entry, InputPath().c_str(), 2, volume) && entry.nCount == 2) {
        DS_SetVolume(&entry, 1, volume / 3, false);
        IDirectSoundBuffer* buffer = entry.lpBuffers[0];
        WAVEFORMATEX format;
        buffer->GetFormat(&format);
        const size_t frames = buffer->Voice()->SampleFrames();
        const auto at = [&](uint32_t bytes) {
            return (flags & 2) ? bytes : static_cast<uint32_t>(bytes % (frames * format.nBlockAlign + 1));
        };
        DS_Play(&entry, (flags & 1) ? DSBPLAY_LOOPING : 0);
        if (flags & 4) DS_Play(&entry, 0);
        buffer->SetCurrentPosition(at(position));
        cAudioMixer& mixer = AudioDeviceMixer();
        const uint64_t end =
            ResampledFrameCount(frames, static_cast<int>(format.nSamplesPerSec), mixer.Rate());
        int16_t out[2 * 509];
        for (int block = 0; block < blocks; ++block) {
            mixer.Mix(out, 509);
            if (block == 1 && (flags & 8)) buffer->SetCurrentPosition(at(position / 2 + 1));
            for (int i = 0; i < entry.nCount; ++i) {
                const size_t now = entry.lpBuffers[i]->Voice()->Position();
                if (now > end) {
                    std::fprintf(stderr, "buffer %d is at frame %zu of %llu\n", i, now,
                                 static_cast<unsigned long long>(end));
                    std::abort();
                }
            }
        }
    }
    DS_ReleaseSound(&entry);
}

// A MIDI song rebuilt as one format-0 track; the rebuilt image read again must give
// itself, as it is what the MIDI player walks.
void ReadMidi(const uint8_t* data, size_t size) {
    static cMidiFile s_Midi("");
    const std::vector<uint8_t> file(data, data + size);
    std::unique_ptr<std::vector<uint8_t>> image = s_Midi.CheckHeader(file.data(), file.size());
    if (!image) return;
    std::unique_ptr<std::vector<uint8_t>> again = s_Midi.CheckHeader(image->data(), image->size());
    if (!again || *again != *image) {
        std::fprintf(stderr, "the rebuilt format-0 image does not read back as itself\n");
        std::abort();
    }
}

// An Ogg song decoded from memory as the music plays it: two passes (one loop back to
// the start), at most a few seconds of output.
void PlayOgg(const uint8_t* data, size_t size) {
    cOggVoxPlayer* player = static_cast<cOggVoxPlayer*>(CreateVox());
    if (!player) return;
    if (player->LoadBytes(std::vector<uint8_t>(data, data + size))) {
        player->SetLoop(1);
        player->Play();
        int32_t mix[2 * 512];
        for (int block = 0; block < 400 && player->IsPlaying(); ++block) {
            std::fill(std::begin(mix), std::end(mix), 0);
            player->RenderAdd(mix, 512, 44100);
        }
    }
    player->Destroy();
}

}  // namespace

// The kind from the program's name: "fuzz_KIND", as the build links it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // No window: a box the readers show prints its text and takes its default answer.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string name = (*argv)[0];
    name = name.substr(name.find_last_of('/') + 1);
    for (const sKindName& kind : kKindNames) {
        if (name == std::string("fuzz_") + kind.pName) {
            g_eKind = kind.eKind;
            if (g_eKind == kWave) {
                // The sound effects' device, as the player opens it, on no sound card.
                setenv("SDL_AUDIODRIVER", "dummy", 1);
                if (!DS_Init(nullptr, 22050, 8, 1)) std::exit(2);
                AudioDevicePause(true);
            }
            return 0;
        }
    }
    std::fprintf(stderr, "%s: start this program as fuzz_KIND (a link to it), KIND one of the file kinds\n",
                 name.c_str());
    std::exit(2);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_nDataVersion = DATA_VERSION;
    g_bStripCR = 1;
    if (g_eKind == kBitmap) {
        cBitmapImage image;
        ReadBitmapBytes(data, size, image);
        return 0;
    }
    if (g_eKind == kOgg) {
        PlayOgg(data, size);
        return 0;
    }
    if (g_eKind == kWave) {
        PlayWave(data, size);
        return 0;
    }
    if (g_eKind == kMidi) {
        ReadMidi(data, size);
        return 0;
    }
    if (!WriteInput(data, size)) return 0;
    cDatabase& db = RecordDatabase();
    switch (g_eKind) {
        case kStage:
            ReadStage();
            break;
        case kPalette:
            ReadPalette();
            break;
        case kAnimeSet:
            ReadDatabase(db.m_vAnimeSet, ReadAnimeSetList);
            break;
        case kAnime:
            ReadDatabase(db.m_vAnime, ReadAnimeList);
            break;
        case kBmpCharaExc:
            ReadDatabase(db.m_vBmpCharaExc, ReadBmpCharaExcList);
            break;
        case kSwordType:
            ReadDatabase(db.m_vSwordType, ReadSwordTypeList);
            break;
        case kEffect:
            ReadDatabase(db.m_vEffect, ReadEffectList);
            break;
        case kCharaEffect:
            ReadDatabase(db.m_vCharaEffect, ReadCharaEffectList);
            break;
        case kScrEffect:
            ReadDatabase(db.m_vScrEffect, ReadScrEffectList);
            break;
        case kPicture:
            ReadDatabase(db.m_vPicture, ReadPictureList);
            break;
        case kSound:
            ReadDatabase(db.m_vSound, ReadSoundList);
            break;
        case kBgm:
            ReadDatabase(db.m_vBgm, ReadBgmList);
            break;
        case kWorldMap: {
            FILE* f = RecordFileOpenReadNative(InputPath());
            if (!f) break;
            cWorldMap map;
            map.Read(f);
            RecordFileClose(f);
            break;
        }
        case kRanking: {
            // Read as a stage's ranking is loaded, then ranked into as after a clear.
            FILE* f = RecordFileOpenReadNative(InputPath());
            if (!f) break;
            cRankingFile ranking;
            const bool bOk = ranking.Read(f);
            RecordFileClose(f);
            if (!bOk) ranking.Reset();
            for (cRankingTable& table : ranking.m_vTables) {
                if (table.FindRank(500) >= 0) table.Insert("abc", 500);
            }
            break;
        }
        case kSystem:
            ReadRecord<cSystemData>();
            break;
        case kStorySlot:
            ReadRecord<cProgressState>();
            break;
        case kReplay: {
            // The replay part of a replay file (a version word, then the image), played
            // back as far as a long play would.
            FILE* f = RecordFileOpenReadNative(InputPath());
            if (!f) break;
            cReplay replay;
            const bool bOk = replay.Read(f);
            RecordFileClose(f);
            if (!bOk) break;
            uint16_t words[2];
            for (int frame = 0; frame < 100000 && replay.PlayFrame(words) == 0; ++frame) {
            }
            break;
        }
        case kKeyConfig: {
            KEYCONFIG config;
            DefaultKeyConfig(&config);
            ReadKeyConfig(InputPath().c_str(), &config);
            break;
        }
        default:
            break;
    }
    return 0;
}
