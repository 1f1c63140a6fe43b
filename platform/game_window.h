// platform/game_window.h
// The game's window on the window thread: it shows the frames the display devices
// hand over, scaled by the largest whole factor that fits (sharp pixels, black
// borders; a window smaller than the picture shrinks it to fit), in a window or full
// screen at the desktop's own mode (through the window manager, or, on an X display
// without one that does it, as a window laid over the display outside any manager's
// care), with VSync where the display runs at 60 Hz. The start waits a bounded time for
// the display server to show the window. It also reports the desktop's refresh rate and
// depth to platform/display.h. Works headless with SDL_VIDEODRIVER=offscreen or dummy.
// Every call is for the window thread.
#pragma once

#include <cstdint>
#include <vector>

union SDL_Event;

// Opens the window with a Shift-JIS title, width x height being the picture's size.
// Full screen follows DisplayIsFullScreen(). False when no window could be made. A
// window the server does not show within a few seconds is reported (standard error and
// the report sink) and left asked for: the game goes on and appears once it is shown.
bool GameWindowOpen(const char* titleSjis, int width, int height);
// Opens the window for what cannot go on without it (a dialog, a box, the main window
// shown). A window that cannot be had ends the process: with code 0 when the display was
// lost (as any loss ends the game), else with code 1 after a line saying why (standard
// error and the report sink). True once the window is open; false only in tests whose
// end stands in for the process's.
bool GameWindowOpenOrEnd(const char* titleSjis, int width, int height);
// The start, before anything is written into the game folder: SDL's video part started
// and a display found to show the window on (headless, nothing is asked). False, after a
// line on standard error saying why, when none can be opened; the report sink is not
// told, as a start that ends here writes no report log.
bool GameWindowFindDisplay();
// Closes the window; SDL's video part, and with it the display's connection, stays.
void GameWindowClose();
// Closes the window and SDL's video part when the window started it (the platform's end).
void GameWindowEnd();
bool GameWindowIsOpen();
void GameWindowSetTitle(const char* titleSjis);

// Shows the newest frame handed over since the last call (and follows full-screen and
// cursor changes). True when a frame was shown.
bool GameWindowPresentPendingFrame();
// Shows the last frame again (the window was exposed or resized).
void GameWindowRedraw();

// The SDL event type that is pushed when a frame is handed over, so a window thread
// waiting for events wakes up; one at most waits in SDL's queue, however fast the frames
// come. 0 before the window is opened.
unsigned GameWindowFrameEventType();

// For the window thread's event pump, with every event it takes from SDL: a handed-over
// frame is shown, an exposed or resized window is drawn again. True when the event was
// one of these (the pump may still look at window events itself).
bool GameWindowHandleEvent(const SDL_Event& event);

// Something drawn over every picture shown (the running dialogs): it fills pixels with
// the picture to show and returns true, or returns false to show the frame as it is.
using GameWindowOverlay = bool (*)(std::vector<uint32_t>& pixels, int& width, int& height);
void SetGameWindowOverlay(GameWindowOverlay overlay);
// Gets every picture the window shows (the frame with the running dialogs over it) as
// it goes to the display (tests follow what the window shows with it). Null: none.
using GameWindowShowHook = void (*)(const uint32_t* pixels, int width, int height);
void SetGameWindowShowHook(GameWindowShowHook hook);
// Where the window's lines for the report log go (null: standard error alone).
using GameWindowReportSink = void (*)(const char* text);
void SetGameWindowReportSink(GameWindowReportSink sink);
// Maps a point of the window (SDL's window units) into the picture and back, through
// the scaling and borders the window shows; false without a window or outside it.
bool GameWindowPointToPicture(int wx, int wy, int& px, int& py);
bool GameWindowPictureToPoint(int px, int py, int& wx, int& wy);
// Moves the pointer to a point of the picture when the game window has the keyboard
// focus (never while another window has it).
void GameWindowWarpPointer(int px, int py);

// Tests: what the window's renderer drew last (0x00RRGGBB, the window's size), read back
// where the renderer can (the software one, as under SDL's dummy driver); false where it
// cannot.
bool GameWindowReadBackForTests(std::vector<uint32_t>& pixels, int& width, int& height);
