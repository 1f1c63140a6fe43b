// tests/support/thread_watch.h
// A guard on the ThreadSanitizer build's list of tests: a test that starts a thread
// must be in that list, or the thread it starts is never checked for races.
#pragma once

// Counts the threads started in this process and fails any test that starts one from
// a file outside the list (tests/CMakeLists.txt, PLAYER_THREAD_TEST_FILES). Does
// nothing in the ThreadSanitizer build itself, which runs only the listed files.
void WatchThreadStarts();
