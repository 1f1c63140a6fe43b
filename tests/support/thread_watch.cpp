// tests/support/thread_watch.cpp
// Every pthread_create of a test executable passes through this definition first (the
// executable's own symbol comes before the C library's and any sanitizer runtime's),
// counts, and hands over to the next definition. A listener compares the count before
// and after each test.
#include "tests/support/thread_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>

#if !defined(__SANITIZE_THREAD__)
#include <dlfcn.h>
#include <pthread.h>

#include "thread_test_files.h"

namespace {

std::atomic<unsigned> g_nThreadStarts{0};

using PthreadCreate = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// The tests/ relative name of a test's source file, from the full path gtest records.
std::string_view TestFileName(std::string_view path) {
    const size_t at = path.rfind("/tests/");
    return at == std::string_view::npos ? path : path.substr(at + 7);
}

bool IsListed(std::string_view file) {
    for (const char* listed : kThreadTestFiles)
        if (file == listed) return true;
    return false;
}

class cThreadStartListener : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { m_nAtStart = g_nThreadStarts.load(); }
    void OnTestEnd(const testing::TestInfo& info) override {
        if (g_nThreadStarts.load() == m_nAtStart) return;
        const char* path = info.file() ? info.file() : "";
        if (IsListed(TestFileName(path))) return;
        ADD_FAILURE_AT(path, info.line())
            << "this test starts a thread, but its file is not in PLAYER_THREAD_TEST_FILES "
               "(tests/CMakeLists.txt), so ThreadSanitizer never runs it";
    }

private:
    unsigned m_nAtStart = 0;
};

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                              void* arg) {
    static const PthreadCreate s_Next = reinterpret_cast<PthreadCreate>(dlsym(RTLD_NEXT, "pthread_create"));
    g_nThreadStarts.fetch_add(1);
    return s_Next(thread, attr, start, arg);
}

void WatchThreadStarts() {
    testing::UnitTest::GetInstance()->listeners().Append(new cThreadStartListener);
}

#else

void WatchThreadStarts() {}

#endif
