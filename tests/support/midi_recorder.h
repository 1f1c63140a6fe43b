// tests/support/midi_recorder.h
// A MIDI sink that records what the streams play (tick, output frame, event word and
// long bytes) and renders silence; its own lock lets the test read it while the
// callback threads silence notes.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/midi_stream.h"

struct RecordedMidiEvent {
    uint64_t nTick;
    uint64_t nSample;
    DWORD dwEvent;
    std::vector<uint8_t> longBytes;
};

class MidiRecorder {
public:
    std::vector<RecordedMidiEvent> Events() const {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Events;
    }
    size_t Count() const {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Events.size();
    }
    int NotesOffCalls() const {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_nNotesOff;
    }
    void Add(const MIDISINKEVENT& e) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.push_back(
            {e.nTick, e.nSample, e.dwEvent,
             e.lpLong ? std::vector<uint8_t>(e.lpLong, e.lpLong + e.cbLong) : std::vector<uint8_t>{}});
    }
    void NotesOff() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_nNotesOff;
    }

private:
    mutable std::mutex m_Mutex;
    std::vector<RecordedMidiEvent> m_Events;
    int m_nNotesOff = 0;
};

class MidiRecorderSink final : public cMidiSink {
public:
    explicit MidiRecorderSink(std::shared_ptr<MidiRecorder> recorder) : m_Recorder(std::move(recorder)) {}
    void Event(const MIDISINKEVENT& e) override { m_Recorder->Add(e); }
    void AllNotesOff() override { m_Recorder->NotesOff(); }
    void Render(float* stereo, int nFrames) override {
        for (int i = 0; i < 2 * nFrames; ++i) stereo[i] = 0.0f;
    }

private:
    std::shared_ptr<MidiRecorder> m_Recorder;
};

// Installs a fresh recorder as the MIDI output at the rate and returns it.
inline std::shared_ptr<MidiRecorder> InstallMidiRecorder(int nRate) {
    auto recorder = std::make_shared<MidiRecorder>();
    MidiOutSetSink(std::make_unique<MidiRecorderSink>(recorder), nRate);
    return recorder;
}
