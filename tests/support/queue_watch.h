// tests/support/queue_watch.h
// A guard on what a test leaves in the window thread's queue: a message it caused and
// did not read (a control's notice to its host, the key-up after the key that ended a
// dialog, a close request) would reach the next test on that thread, which may count or
// dispatch it, and a test would pass or fail by the order the tests run in.
#pragma once

// Fails a test that ends on the window thread with messages in its queue, naming the
// first, and discards them, so that the next test starts from an empty queue.
void WatchWindowQueue();

// Discards the messages in the calling thread's queue and says how many there were: a
// test calls it at its end for the messages it causes and does not read. On the window
// thread its pending sends are served first, and its event pump runs, when one is set.
int DiscardQueuedMessages();
