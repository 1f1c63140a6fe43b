// platform/synth_loader.cpp
#include "platform/synth_loader.h"

#include "platform/midi_stream.h"
#include "platform/midi_synth.h"
#include "platform/program_thread.h"

// Loads a synthesizer on a background thread and hands it over through m_pResult, which m_Mutex
// guards. Start launches Load, Load stores the result and sets m_bEnded, and Take or Cancel clears
// m_bStarted, which makes the loader idle again. Destruction goes through Cancel, because a
// std::thread destroyed while still joinable ends the program.
cSynthLoader::~cSynthLoader() {
    Cancel();
}

bool cSynthLoader::Start(int nRate, NoticeProc notice) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_bStarted) return true;
    // The search reads the environment here, on the caller's thread.
    std::vector<std::string> files = SoundFontFiles();
    if (files.empty()) return false;
    if (m_Thread.joinable()) m_Thread.join();  // a load whose result was taken: past its last step
    m_bStarted = true;
    m_bEnded = false;
    m_bCancel = false;
    // Assigning over a joinable std::thread would end the program, hence the join above.
    m_Thread = std::thread(&cSynthLoader::Load, this, std::move(files), nRate, notice);
    return true;
}

void cSynthLoader::Load(std::vector<std::string> files, int nRate, NoticeProc notice) {
    MarkProgramThread();
    std::unique_ptr<cMidiSink> synth;
    std::string used;
    for (const std::string& path : files) {
        synth = CreateSynthSinkFrom(nRate, path, &m_bCancel);
        if (synth || m_bCancel) {
            used = path;
            break;
        }
    }
    // m_Mutex is not held yet, so a slow notice does not block IsPending or HasEnded.
    if (!m_bCancel && notice) {
        const std::string line =
            synth ? "Midi SoundFont " + used
                  : "Midi SoundFont " + files.front() + " cannot be loaded; MIDI music is silent";
        notice(line.c_str());
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Tested again because a cancel may have come since the loop.
    if (!m_bCancel) m_pResult = std::move(synth);
    m_bEnded = true;
    m_Ended.notify_all();
}

bool cSynthLoader::IsPending() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_bStarted;
}

bool cSynthLoader::HasEnded() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_bStarted && m_bEnded;
}

void cSynthLoader::Wait() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Ended.wait(lock, [this] { return !m_bStarted || m_bEnded; });
}

std::unique_ptr<cMidiSink> cSynthLoader::Take() {
    // The thread is joined by the next Start or Cancel, not here: the render that takes
    // the result runs on the audio thread.
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_bStarted || !m_bEnded) return nullptr;
    m_bStarted = false;
    return std::move(m_pResult);
}

void cSynthLoader::Cancel() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (!m_bStarted) {
        if (m_Thread.joinable()) m_Thread.join();  // past its last step
        return;
    }
    m_bCancel = true;
    // Load takes m_Mutex for its last step, so joining with the lock held would deadlock.
    std::thread running = std::move(m_Thread);
    lock.unlock();
    running.join();
    lock.lock();
    // Load may have stored a result just before m_bCancel was set. It is destroyed at the end of
    // the scope, after the unlock.
    std::unique_ptr<cMidiSink> dropped = std::move(m_pResult);
    m_bStarted = false;
    m_Ended.notify_all();
    lock.unlock();
}
