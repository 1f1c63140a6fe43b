// platform/audio_device.h
// The one audio output of the program: an SDL device of 16-bit stereo at 48 or
// 44.1 kHz whose callback plays the mixer below. Whoever needs sound opens it (the
// sound effects, the music); the last close shuts it. When no output device can be
// opened, the dummy driver is taken instead, so the program and the tests run the same
// without a sound card; the open then says that the game plays without sound, once for
// all the device's users, on standard error and to the report sink, and ALSA's own
// error lines are kept off the terminal.
#pragma once

#include "platform/audio_mixer.h"

// Opens the device on the window thread, or counts one more user when it is open.
// False only when even the dummy driver fails.
bool AudioDeviceOpen();
// One user fewer; the last one closes the device (the mixer stays, silent).
void AudioDeviceClose();
bool AudioDeviceIsOpen();
// Output frames a second: the open device's, else the mixer's last.
int AudioDeviceRate();

// The mixer the device plays. It exists from its first use to the end of the process,
// so voices and sources may outlive the device.
cAudioMixer& AudioDeviceMixer();

// Holds the device's callback (true) or lets it run. Once a hold returns, no callback
// is running, so tests can call the mixer's Mix themselves and see every voice.
void AudioDevicePause(bool bPause);

// Receives the line that says the game plays without sound (the shell writes it to the
// report log). A line said while no sink was set goes to the next sink set, unless the
// device closed before.
using AudioReportSink = void (*)(const char* text);
void SetAudioReportSink(AudioReportSink sink);
