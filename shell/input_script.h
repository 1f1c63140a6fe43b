// shell/input_script.h
// Player 1's input as a script, for unattended runs: one line per run of frames, the
// frame count first, then the direction and button words held for those frames:
//   30 R A      30 frames of right with button A
//   10 -        10 frames of nothing held
//   5 LU B2     5 frames of left and up with button 2
// Directions are the letters L, R, U and D, alone or joined (LU, DR ...). Buttons are
// A, B and C for buttons 0, 1 and 2, or B0 to B7 by number. The keyboard keys the game
// reads apart from player 1's words are held by their names: Space, Esc and F1 to F12
//   1 F1        1 frame of F1 (the replay's save key)
// "-" holds nothing. A "#" starts a comment; blank lines are skipped. A line
// "dialog ..." is not input: its text after the word is one of the dialogs' answers
// (platform/dialog_answers.h), kept in order and due once the frames above it have been
// taken (a dialog that those frames open takes it: "1 F1" then "dialog ok" answers the
// replay's save dialog).
// A script fed to the shell's input (FeedInputScript) takes the place of the devices in
// every poll of player 1, the game frame's and the display loops' alike, and hands its
// dialog answers over as they fall due. Its keys are held in the keyboard's state from
// the poll that takes their frame to the next poll; Esc, as it goes down, also reaches
// the window with the focus as a key press.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class cInputState;

struct cScriptRun {
    int32_t nFrames = 0;
    uint16_t wDir = 0;
    uint16_t wButton = 0;
    uint32_t dwKeys = 0;  // the named keys, one bit each in the order Space, Esc, F1 .. F12
};

class cInputScript {
public:
    // Reads the script's text; false with the line and what is wrong in *lpError, the
    // script left empty.
    bool Parse(const std::string& text, std::string* lpError);
    // The same from a file (native path); a folder, or a file that cannot be read, is
    // refused. A FIFO is read as its writer writes it, waited for without end but for
    // SIGTERM or SIGINT, which refuse it (CloseSignalPending, window_events.h, tells).
    bool Load(const std::string& path, std::string* lpError);

    // The next frame's words and keys; false (all 0) when every frame has been taken.
    bool Next(uint16_t* lpDir, uint16_t* lpButton, uint32_t* lpKeys = nullptr);
    bool Finished() const { return m_nRun >= m_vRun.size(); }
    int64_t TotalFrames() const;
    int64_t FramesTaken() const { return m_nTaken; }

    // Hands the dialog answers that are due (the frames above them all taken) to the
    // dialogs' queue.
    void QueueDueDialogs();
    // After the run: what says how many of the dialog answers no dialog took (those never
    // due and those still queued) and the first of them; "" when every one was taken.
    std::string UnusedDialogsNote() const;

    std::vector<cScriptRun> m_vRun;
    std::vector<std::string> m_vDialog;
    // For each dialog line, the frames the runs above it hold (0: before the first frame).
    std::vector<int64_t> m_vDialogAt;
    std::vector<int> m_vDialogLine;  // and its line number

private:
    size_t m_nDialogQueued = 0;  // the dialog answers handed to the queue
    size_t m_nRun = 0;
    int32_t m_nInRun = 0;
    int64_t m_nTaken = 0;
};

// Takes the script's next frame (nothing held once it has run out; a null script holds
// nothing) into player 1's state and the keyboard's scripted keys. Polls come from one
// thread at a time.
void PollScriptFrame(cInputScript* lpScript, cInputState& player1);

// Every poll of player 1 takes the script's next frame (nothing held once it has run
// out) instead of the devices, then queues the dialog answers due after it, so that a
// dialog the frame opens finds them; those due before the first frame are queued at
// once, for the dialogs of the start. Null gives the devices back and lets the keys go.
// The script must outlive its use. Polls come from one thread at a time (the game
// thread or the display loop it waits for).
void FeedInputScript(cInputScript* lpScript);

// The shell's poll of player 1 goes through this hook when one is set.
using InputPollHook = void (*)(cInputState& player1);
void SetInputPollHook(InputPollHook pfnHook);
InputPollHook GetInputPollHook();
