// platform/input_events.cpp
// SDL events into key states and pad readings. Every pad is opened here when SDL
// announces it and closed when it goes; a pad opened as a game controller also sends
// its raw joystick events, which are then ignored so its buttons are not counted twice.
#include "platform/input_events.h"

#include <SDL.h>

#include <map>

#include "platform/joystick.h"
#include "platform/keyboard.h"

namespace {

// Turns the SDL events passed to HandleInputEvent into calls on the keyboard and joystick tables.
// An added pad is opened, given a joystick number, filled with its present state and then kept in
// g_OpenPads under its SDL instance id. From then on the entry's pController decides which event
// stream counts: set, the pad is read from controller events; null, from raw joystick events.
// Events for ids that are not in the map change nothing. The map has no lock, so these functions
// must stay on one thread; the joystick table behind them does its own locking.
struct cOpenPad {
    SDL_Joystick* pJoystick = nullptr;
    SDL_GameController* pController = nullptr;
    int nCrossBits = 0;  // the controller's cross as hat bits
};

// Window thread only.
std::map<SDL_JoystickID, cOpenPad> g_OpenPads;
// Records that the SDL subsystem was started here, so that it is quit once for one start and a
// second open does nothing.
bool g_bDevicesOpen = false;

// The button number a controller button reports as; -1 for the cross.
int ControllerButtonNumber(int nButton) {
    // The numbers are spelled out because SDL's own enum runs in another order, with back, guide
    // and start ahead of the shoulders. Buttons not listed, such as paddles, also give -1 and are
    // dropped by ControllerButton.
    switch (nButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return 0;
        case SDL_CONTROLLER_BUTTON_B:
            return 1;
        case SDL_CONTROLLER_BUTTON_X:
            return 2;
        case SDL_CONTROLLER_BUTTON_Y:
            return 3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return 4;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return 5;
        case SDL_CONTROLLER_BUTTON_BACK:
            return 6;
        case SDL_CONTROLLER_BUTTON_START:
            return 7;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return 8;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return 9;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return 10;
        default:
            return -1;
    }
}

// The hat bit of a cross button. 0 means the button is not part of the cross, which
// ControllerButton uses as its test.
int CrossBit(int nButton) {
    switch (nButton) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return kJoyHatUp;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return kJoyHatRight;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return kJoyHatDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return kJoyHatLeft;
        default:
            return 0;
    }
}

// A controller reports its cross as four separate buttons, while JoystickHatEvent wants the whole
// hat at once, so the held bits are gathered in the pad. Up then right gives 1, then 1 | 2 = 3;
// letting go of up leaves 2.
void ControllerButton(SDL_JoystickID id, cOpenPad& pad, int nButton, bool bDown) {
    if (int bit = CrossBit(nButton)) {
        pad.nCrossBits = bDown ? (pad.nCrossBits | bit) : (pad.nCrossBits & ~bit);
        JoystickHatEvent(id, 0, pad.nCrossBits);
        return;
    }
    int n = ControllerButtonNumber(nButton);
    if (n >= 0) JoystickButtonEvent(id, n, bDown);
}

void ClosePad(cOpenPad& pad) {
    // A controller owns the joystick handle got from it, so closing the controller is enough;
    // closing both would release the joystick twice.
    if (pad.pController) {
        SDL_GameControllerClose(pad.pController);
    } else if (pad.pJoystick) {
        SDL_JoystickClose(pad.pJoystick);
    }
    // Cleared handles make a second call on the same pad harmless.
    pad = cOpenPad{};
}

// Opens the pad and copies its present state, since SDL reports only later changes.
void AddPad(int nDeviceIndex) {
    cOpenPad pad;
    if (SDL_IsGameController(nDeviceIndex)) {
        pad.pController = SDL_GameControllerOpen(nDeviceIndex);
        if (pad.pController) pad.pJoystick = SDL_GameControllerGetJoystick(pad.pController);
    } else {
        pad.pJoystick = SDL_JoystickOpen(nDeviceIndex);
    }
    // A controller may have opened without yielding a joystick, so ClosePad still has to run here.
    if (!pad.pJoystick) {
        ClosePad(pad);
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(pad.pJoystick);
    // The map is asked first because JoystickAttach returns the existing number for a known id and
    // would not reveal the repeat. SDL counts the opens of a device, so closing this extra one
    // leaves the first handle working.
    if (g_OpenPads.count(id) != 0 || JoystickAttach(id) < 0) {
        ClosePad(pad);  // announced twice, or all sixteen numbers taken
        return;
    }
    // The pad must be attached by now: the joystick table ignores readings for an id it does not
    // know.
    if (pad.pController) {
        JoystickAxisEvent(id, 0, SDL_GameControllerGetAxis(pad.pController, SDL_CONTROLLER_AXIS_LEFTX));
        JoystickAxisEvent(id, 1, SDL_GameControllerGetAxis(pad.pController, SDL_CONTROLLER_AXIS_LEFTY));
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
            if (SDL_GameControllerGetButton(pad.pController, static_cast<SDL_GameControllerButton>(b))) {
                ControllerButton(id, pad, b, true);
            }
        }
    } else {
        // SDL returns a negative count on failure, which simply skips the loop.
        for (int a = 0; a < 2 && a < SDL_JoystickNumAxes(pad.pJoystick); ++a) {
            JoystickAxisEvent(id, a, SDL_JoystickGetAxis(pad.pJoystick, a));
        }
        if (SDL_JoystickNumHats(pad.pJoystick) > 0)
            JoystickHatEvent(id, 0, SDL_JoystickGetHat(pad.pJoystick, 0));
        // The button mask has 32 bits, so buttons from 32 up are not asked for.
        for (int b = 0; b < SDL_JoystickNumButtons(pad.pJoystick) && b < 32; ++b) {
            JoystickButtonEvent(id, b, SDL_JoystickGetButton(pad.pJoystick, b) != 0);
        }
    }
    // Stored last, since ControllerButton above may have set cross bits in this local copy. Stored
    // earlier, the map would miss a direction held while plugging in.
    g_OpenPads[id] = pad;
}

// Takes an instance id, unlike AddPad, which takes a device index. A pad that was refused a number
// is not in the map, and its removal ends at the look-up.
void RemovePad(SDL_JoystickID id) {
    JoystickDetach(id);
    auto it = g_OpenPads.find(id);
    if (it == g_OpenPads.end()) return;
    // The entry holds plain pointers, so erasing it without this call would leave the SDL handle
    // open.
    ClosePad(it->second);
    g_OpenPads.erase(it);
}

// True for an open pad that is not a game controller.
bool IsRawPad(SDL_JoystickID id) {
    auto it = g_OpenPads.find(id);
    return it != g_OpenPads.end() && !it->second.pController;
}

// The open pad if it is a controller, else null. The pointer lets the caller update the cross bits
// in place and is good until the entry is erased.
cOpenPad* FindController(SDL_JoystickID id) {
    auto it = g_OpenPads.find(id);
    return it != g_OpenPads.end() && it->second.pController ? &it->second : nullptr;
}

}  // namespace

bool OpenInputDevices() {
    if (g_bDevicesOpen) return true;
    // On failure the flag stays false, so a later call tries again.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    g_bDevicesOpen = true;
    return true;
}

void CloseInputDevices() {
    // Handles are closed before the subsystem that owns them is quit below.
    for (auto& [id, pad] : g_OpenPads) ClosePad(pad);
    g_OpenPads.clear();
    JoystickDetachAll();
    if (g_bDevicesOpen) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_bDevicesOpen = false;
}

bool HandleInputEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Num Lock is taken from the event itself, so it is the state that went with this key
            // press.
            KeyboardKeyEvent(event.key.keysym.scancode, event.type == SDL_KEYDOWN,
                             (event.key.keysym.mod & KMOD_NUM) != 0);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            KeyboardMouseButtonEvent(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
            return true;
        case SDL_WINDOWEVENT:
            // Other window events return false, as nothing here uses them.
            if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
            KeyboardReleaseAll();
            return true;
        case SDL_JOYDEVICEADDED:
            // For an added device `which` is a device index; for a removed one, and in the motion
            // and button events, it is the instance id.
            AddPad(event.jdevice.which);
            return true;
        case SDL_JOYDEVICEREMOVED:
            RemovePad(event.jdevice.which);
            return true;
        case SDL_JOYAXISMOTION:
            if (IsRawPad(event.jaxis.which))
                JoystickAxisEvent(event.jaxis.which, event.jaxis.axis, event.jaxis.value);
            return true;
        case SDL_JOYHATMOTION:
            if (IsRawPad(event.jhat.which))
                JoystickHatEvent(event.jhat.which, event.jhat.hat, event.jhat.value);
            return true;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (IsRawPad(event.jbutton.which)) {
                JoystickButtonEvent(event.jbutton.which, event.jbutton.button,
                                    event.type == SDL_JOYBUTTONDOWN);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (FindController(event.caxis.which)) {
                // Axes other than the left stick's, such as the triggers, match neither test and
                // are dropped.
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                    JoystickAxisEvent(event.caxis.which, 0, event.caxis.value);
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                    JoystickAxisEvent(event.caxis.which, 1, event.caxis.value);
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (cOpenPad* pad = FindController(event.cbutton.which)) {
                ControllerButton(event.cbutton.which, *pad, event.cbutton.button,
                                 event.type == SDL_CONTROLLERBUTTONDOWN);
            }
            return true;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;  // the joystick events of the same pad do the work
        default:
            return false;
    }
}
