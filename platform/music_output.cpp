// platform/music_output.cpp
#include "platform/music_output.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/audio_device.h"
#include "platform/midi_stream.h"
#include "platform/vox_player.h"

namespace {

// Feeds the music to the audio mixer as a single source: RenderAdd forwards to MusicRenderAdd,
// which adds the MIDI output and then each registered Ogg player to the mix. Joining opens the
// device and sets the synthesizer's rate before the voice is added; leaving removes the voice
// before the device is closed. The state of both sits in one object made on first use.
class cMusicVoice final : public cAudioVoiceSource {
public:
    void RenderAdd(int32_t* pMix, int nFrames, int nRate) override { MusicRenderAdd(pMix, nFrames, nRate); }
};

struct cMusicOutput {
    std::mutex joinMutex;  // taken apart from the render's lock: joining takes the mixer's
    bool bJoined = false;
    cMusicVoice voice;
    // Guards players and midi. A render holds it throughout, so adding or removing a player waits
    // for a running render to end.
    std::mutex mutex;
    std::vector<cOggVoxPlayer*> players;
    std::vector<float> midi;
};

cMusicOutput& Output() {
    // Never destroyed: players held by globals may still close streams at exit.
    static cMusicOutput* s_Output = new cMusicOutput;
    return *s_Output;
}

}  // namespace

bool MusicOutputJoin() {
    cMusicOutput& out = Output();
    std::lock_guard<std::mutex> lock(out.joinMutex);
    if (out.bJoined) return true;
    // A failure leaves bJoined false, so a later call tries again.
    if (!AudioDeviceOpen()) return false;
    MidiOutSetRate(AudioDeviceRate());
    AudioDeviceMixer().AddSource(&out.voice);
    out.bJoined = true;
    return true;
}

void MusicOutputLeave() {
    cMusicOutput& out = Output();
    std::lock_guard<std::mutex> lock(out.joinMutex);
    MidiOutCancelSynthLoad();  // a synthesizer already loaded stays for the next join
    if (!out.bJoined) return;
    AudioDeviceMixer().RemoveSource(&out.voice);
    AudioDeviceClose();
    out.bJoined = false;
}

void MusicRenderAdd(int32_t* pMix, int nFrames, int nRate) {
    if (nFrames <= 0) return;
    cMusicOutput& out = Output();
    std::lock_guard<std::mutex> lock(out.mutex);
    if (MidiOutRate() != nRate) MidiOutSetRate(nRate);
    out.midi.resize(size_t(nFrames) * 2);
    MidiOutRender(out.midi.data(), nFrames);
    // Clamping comes first, so a MIDI sample adds at most 32767 either way; the 32-bit sum is not
    // limited here.
    for (size_t i = 0; i < out.midi.size(); ++i)
        pMix[i] += static_cast<int32_t>(std::clamp(out.midi[i], -1.0f, 1.0f) * 32767.0f);
    for (cOggVoxPlayer* p : out.players) p->RenderAdd(pMix, nFrames, nRate);
}

void MusicAddVoxPlayer(cOggVoxPlayer* player) {
    std::lock_guard<std::mutex> lock(Output().mutex);
    Output().players.push_back(player);
}

void MusicRemoveVoxPlayer(cOggVoxPlayer* player) {
    std::lock_guard<std::mutex> lock(Output().mutex);
    std::erase(Output().players, player);
}
