// platform/input_events.h
// The window thread's side of input. Its event pump hands every SDL event to
// HandleInputEvent, which keeps the key states (keyboard.h) and the pad readings
// (joystick.h) that the input poll reads from the game thread.
#pragma once

union SDL_Event;

// Window thread, once after SDL_Init: starts SDL's joystick and game-controller
// support. Pads already plugged in then arrive as device-added events through the pump.
// False when SDL cannot start it (the game then runs on the keyboard alone).
bool OpenInputDevices();
// Window thread, at shut-down: closes every pad; joyGetPosEx then reports none.
void CloseInputDevices();

// Window thread: call with every event the pump takes from SDL. Used here: key and
// mouse-button events, the loss of the keyboard focus (every key reads as released,
// since no key-up arrives while another window has the focus), and joystick and
// game-controller events. Pads SDL knows as game controllers report the left stick as
// X and Y, the cross as a hat (which also moves X and Y) and the buttons in the order
// A, B, X, Y, left and right shoulder, back, start, the two stick presses, guide;
// other pads their own first two axes, first hat and buttons.
// Returns true when the event was one of these; the pump may still handle it itself
// (a focus change, for instance, matters to the window too).
bool HandleInputEvent(const SDL_Event& event);
