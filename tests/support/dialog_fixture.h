// tests/support/dialog_fixture.h
// What a dialog test starts from and leaves behind: this thread the window thread with
// the event pump, an empty window table, no picture yet, no synthetic input or
// scripted answers queued, and no dialog picture sink.
#pragma once

#include <gtest/gtest.h>

#include "platform/dialog_answers.h"
#include "platform/dialog_drawing.h"
#include "platform/display.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "platform/window_events.h"

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetWindowThread();
        ResetWindowTable();
        DisplayReset();
        SetWindowThreadPump(PumpWindowEvents);
        ClearSyntheticEvents();
        ClearDialogAnswers();
    }
    void TearDown() override {
        SetDialogPictureSink(nullptr);
        ClearSyntheticEvents();
        ClearDialogAnswers();
        SetWindowThreadPump(nullptr);
        ResetWindowTable();
        DisplayReset();
    }
};
