// platform/synth_loader.h
// The General MIDI synthesizer made on a thread of its own: a full sound font takes
// seconds to read, and neither the window thread nor a frame waits for it. One load
// at a time; its result is taken by whoever renders the streams once it has ended.
// Every call but Wait is made under the MIDI output's lock; the load itself takes only
// the loader's own lock, so a cancel may wait for the thread under the output's lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class cMidiSink;

class cSynthLoader {
public:
    using NoticeProc = void (*)(const char* line);

    cSynthLoader() = default;
    cSynthLoader(const cSynthLoader&) = delete;
    cSynthLoader& operator=(const cSynthLoader&) = delete;
    ~cSynthLoader();

    // Starts loading at the rate from the sound fonts found now (tried in order); false,
    // with nothing started, when there is none. The line naming the sound font used, or
    // saying that none loads, goes to notice from the loading thread before the load
    // counts as ended; a cancelled load says nothing.
    bool Start(int nRate, NoticeProc notice);
    // Started and its result not taken yet.
    bool IsPending() const;
    // Ended: Take gives its result without waiting.
    bool HasEnded() const;
    // Waits until no load is under way.
    void Wait();
    // The synthesizer loaded (null when no sound font loads); the loader is then idle.
    // Null and nothing changed while the load goes on. Never waits.
    std::unique_ptr<cMidiSink> Take();
    // Asks a load under way to give up and drops its result; in every case the load's
    // thread has ended when this returns.
    void Cancel();

private:
    void Load(std::vector<std::string> files, int nRate, NoticeProc notice);

    mutable std::mutex m_Mutex;
    std::condition_variable m_Ended;
    std::thread m_Thread;
    bool m_bStarted = false;
    bool m_bEnded = false;
    std::unique_ptr<cMidiSink> m_pResult;
    std::atomic<bool> m_bCancel{false};
};
