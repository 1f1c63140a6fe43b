// platform/message_queue.cpp
// Per-thread queues and the sends to the window thread. A send is a small record the
// sender waits on; the window thread runs it when it next looks at its queue. Senders
// wait with a time-out loop that also watches the shut-down flag, so none waits for ever.
#include "platform/message_queue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// Shared by the sender and the window thread's queue, so it outlives whichever lets go first: a
// sender that gave up may be gone when the result is stored. The result and both flags change only
// under g_Mutex.
struct cPendingSend {
    std::function<LRESULT()> fn;
    LRESULT result = 0;
    bool bDone = false;
    bool bAbandoned = false;
};

struct cThreadQueue {
    std::deque<MSG> messages;
    std::deque<std::shared_ptr<cPendingSend>> sends;
    bool bEnded = false;
    // Set when WM_QUIT is posted and kept after that message has been taken from the queue, so
    // IsQuitRequested goes on answering true.
    std::atomic<bool> bQuitRequested{false};
};

// Guards both maps, the queues' contents and the pending sends. It is not recursive, so window
// procedures, sent functions, the pump and the post hook are called without it; each of them may
// post or send.
std::mutex g_Mutex;
std::condition_variable g_Wake;  // any queue changed, or a send finished
std::unordered_map<DWORD, std::shared_ptr<cThreadQueue>> g_Queues;
std::unordered_map<HWND, WNDPROC> g_WindowProcs;
std::atomic<DWORD> g_nNextThreadId{1};
// 0 until SetWindowThread runs. Ids are handed out from 1, so 0 matches no thread.
std::atomic<DWORD> g_nWindowThreadId{0};
std::atomic<bool> g_bShuttingDown{false};
std::atomic<void (*)()> g_pfnWindowPump{nullptr};
std::atomic<void (*)(HWND, UINT)> g_pfnWindowPostHook{nullptr};
thread_local DWORD t_nThreadId = 0;

// Caller holds g_Mutex.
std::shared_ptr<cThreadQueue> QueueOfLocked(DWORD id, bool bCreate) {
    auto it = g_Queues.find(id);
    if (it != g_Queues.end()) return it->second;
    if (!bCreate) return nullptr;
    auto q = std::make_shared<cThreadQueue>();
    g_Queues.emplace(id, q);
    return q;
}

// The procedure registered for the window, taken under the lock and called without it.
WNDPROC ProcOf(HWND hWnd) {
    std::lock_guard<std::mutex> lock(g_Mutex);
    auto it = g_WindowProcs.find(hWnd);
    return it != g_WindowProcs.end() ? it->second : nullptr;
}

// Both bounds 0 means no filter. With 0x100 to 0x109, message 0x101 passes and 0x113 does not.
bool InRange(UINT msg, UINT lo, UINT hi) {
    return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi);
}

// Runs the sends waiting for the window thread; the lock is released around each.
void ServeSends(std::unique_lock<std::mutex>& lock, const std::shared_ptr<cThreadQueue>& q) {
    while (!q->sends.empty()) {
        auto send = q->sends.front();
        // Taken off before it runs: a function that pumps messages itself comes back here and must
        // not find the same send again.
        q->sends.pop_front();
        if (send->bAbandoned) continue;
        lock.unlock();
        LRESULT r = send->fn();
        lock.lock();
        send->result = r;
        send->bDone = true;
        g_Wake.notify_all();
    }
}

}  // namespace

DWORD GetCurrentThreadId() {
    if (t_nThreadId == 0) t_nThreadId = g_nNextThreadId++;
    return t_nThreadId;
}

// The queue exists before the new thread runs, so messages posted to the id in the meantime are
// kept for it.
DWORD AllocateThreadId() {
    DWORD id = g_nNextThreadId++;
    std::lock_guard<std::mutex> lock(g_Mutex);
    QueueOfLocked(id, true);
    return id;
}

// Must come before the thread first asks for its id; otherwise it would already have drawn another
// one, and perhaps made a queue under it.
void AdoptThreadId(DWORD id) {
    t_nThreadId = id;
}

void EndThreadQueue(DWORD id) {
    std::lock_guard<std::mutex> lock(g_Mutex);
    auto it = g_Queues.find(id);
    if (it == g_Queues.end()) return;
    it->second->bEnded = true;
    // Senders still waiting on this queue see the flag when woken and return their refused value.
    for (auto& s : it->second->sends) s->bAbandoned = true;
    g_Queues.erase(it);
    g_Wake.notify_all();
}

void SetWindowThread() {
    g_nWindowThreadId = GetCurrentThreadId();
    std::lock_guard<std::mutex> lock(g_Mutex);
    QueueOfLocked(g_nWindowThreadId, true);
}

bool IsWindowThread() {
    return g_nWindowThreadId != 0 && GetCurrentThreadId() == g_nWindowThreadId;
}

void RegisterWindowProc(HWND hWnd, WNDPROC proc) {
    std::lock_guard<std::mutex> lock(g_Mutex);
    if (proc) {
        g_WindowProcs[hWnd] = proc;
    } else {
        g_WindowProcs.erase(hWnd);
    }
}

BOOL PostThreadMessageA(DWORD idThread, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> lock(g_Mutex);
    // Looked up without creating, so a post to an unknown or ended id fails instead of leaving
    // messages in a queue nobody reads.
    auto q = QueueOfLocked(idThread, false);
    if (!q || q->bEnded) return FALSE;
    q->messages.push_back(MSG{nullptr, msg, wParam, lParam});
    if (msg == WM_QUIT) q->bQuitRequested = true;
    g_Wake.notify_all();
    return TRUE;
}

BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!hWnd) return FALSE;
    {
        std::lock_guard<std::mutex> lock(g_Mutex);
        const DWORD id = g_nWindowThreadId;
        if (id == 0) return FALSE;
        auto q = QueueOfLocked(id, true);
        q->messages.push_back(MSG{hWnd, msg, wParam, lParam});
        g_Wake.notify_all();
    }
    // Called after the lock is released, so the hook may post in turn. The window thread may
    // already have taken the message by then.
    if (auto hook = g_pfnWindowPostHook.load()) hook(hWnd, msg);
    return TRUE;
}

void SetWindowPostHook(void (*hook)(HWND hWnd, UINT msg)) {
    g_pfnWindowPostHook = hook;
}

LRESULT RunOnWindowThread(const std::function<LRESULT()>& fn, LRESULT refused) {
    // Before any thread has become the window thread (tools, start-up) the caller runs it.
    if (IsWindowThread() || g_nWindowThreadId == 0) return fn();
    if (g_bShuttingDown) return refused;
    auto send = std::make_shared<cPendingSend>();
    send->fn = fn;
    std::unique_lock<std::mutex> lock(g_Mutex);
    auto q = QueueOfLocked(g_nWindowThreadId, true);
    q->sends.push_back(send);
    g_Wake.notify_all();
    // A finished send returns its result even if shut-down began meanwhile, since bDone is tested
    // first. Marking an unfinished one abandoned makes ServeSends skip it if it is still queued.
    while (!send->bDone) {
        if (g_bShuttingDown || send->bAbandoned) {
            send->bAbandoned = true;
            return refused;
        }
        g_Wake.wait_for(lock, std::chrono::milliseconds(10));
    }
    return send->result;
}

LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!hWnd) return 0;
    // The procedure is looked up when the send runs, not when it is made, so a window unregistered
    // in between gives 0.
    return RunOnWindowThread([=]() -> LRESULT {
        WNDPROC proc = ProcOf(hWnd);
        return proc ? proc(hWnd, msg, wParam, lParam) : 0;
    });
}

void PostQuitMessage(int exitCode) {
    PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, exitCode, 0);
}

void SetWindowThreadPump(void (*pump)()) {
    g_pfnWindowPump = pump;
}

// Returns the oldest message that passes both filters; the ones skipped keep their place. Without
// PM_REMOVE it stays queued, and a null msg only asks whether there is one. WM_QUIT is filtered
// like any other message.
BOOL PeekMessageA(MSG* msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    DWORD id = GetCurrentThreadId();
    if (id == g_nWindowThreadId) {
        // Runs before the lock is taken, because posting from the pump locks g_Mutex again.
        if (auto pump = g_pfnWindowPump.load()) pump();
    }
    std::unique_lock<std::mutex> lock(g_Mutex);
    auto q = QueueOfLocked(id, true);
    if (id == g_nWindowThreadId) ServeSends(lock, q);
    for (auto it = q->messages.begin(); it != q->messages.end(); ++it) {
        if (!InRange(it->message, filterMin, filterMax)) continue;
        if (hWnd && it->hwnd != hWnd) continue;
        if (msg) *msg = *it;
        if (removeMsg & PM_REMOVE) q->messages.erase(it);
        return TRUE;
    }
    return FALSE;
}

void WaitMessage() {
    DWORD id = GetCurrentThreadId();
    const bool bWindowThread = id == g_nWindowThreadId;
    std::unique_lock<std::mutex> lock(g_Mutex);
    auto q = QueueOfLocked(id, true);
    for (;;) {
        // System events wake the window thread too: the pump turns them into messages.
        if (bWindowThread) {
            if (auto pump = g_pfnWindowPump.load()) {
                lock.unlock();
                pump();
                lock.lock();
            }
        }
        // Only a queued message ends the wait. After serving sends the loop starts over, as a
        // handler may have posted one.
        if (!q->messages.empty()) break;
        if (bWindowThread && !q->sends.empty()) {
            ServeSends(lock, q);
            continue;
        }
        // System events do not signal g_Wake, so the window thread wakes at least about every 5 ms
        // to run the pump again.
        g_Wake.wait_for(lock, std::chrono::milliseconds(bWindowThread ? 5 : 10));
    }
}

LRESULT DispatchMessageA(const MSG* msg) {
    // Messages posted to a thread carry no window and so reach no procedure; the thread's own loop
    // has to handle them.
    if (!msg || !msg->hwnd) return 0;
    WNDPROC proc = ProcOf(msg->hwnd);
    return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

void BeginShutdown() {
    g_bShuttingDown = true;
    // The flag is set before the lock is taken. A sender tests it under the lock, so it either
    // sees it or is already waiting when the notification comes.
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Wake.notify_all();
}

bool IsShuttingDown() {
    return g_bShuttingDown;
}

void CancelShutdownForTests() {
    g_bShuttingDown = false;
    // A test that closed its window posted WM_QUIT to itself; the next test on this
    // thread must not find itself asked to quit.
    std::lock_guard<std::mutex> lock(g_Mutex);
    auto q = QueueOfLocked(GetCurrentThreadId(), false);
    if (!q) return;
    q->bQuitRequested = false;
    // The flag and the queued message are separate records of the same request, so both have to
    // go.
    std::erase_if(q->messages, [](const MSG& m) { return m.message == WM_QUIT; });
}

bool IsQuitRequested() {
    std::lock_guard<std::mutex> lock(g_Mutex);
    // A thread that has no queue yet was never asked to quit, and asking does not create one.
    auto q = QueueOfLocked(GetCurrentThreadId(), false);
    return q && q->bQuitRequested;
}
