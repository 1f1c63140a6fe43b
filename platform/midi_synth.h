// platform/midi_synth.h
// The General MIDI synthesizer behind the MIDI streams: one FluidSynth synth with no
// driver of its own, rendered by whoever renders the streams, and the search for its
// sound font.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/midi_stream.h"

// The sound fonts that exist, in the order they are tried: $PLAYER_SOUNDFONT, else the
// General MIDI fonts of the Debian packages (sf2, then sf3, then /usr/share/soundfonts).
std::vector<std::string> SoundFontFiles();
// The first of them; empty when none exists.
std::string FindSoundFont();
// Tests: the places searched after $PLAYER_SOUNDFONT (null: the Debian ones).
void SetSoundFontSearchForTests(const std::vector<std::string>* list);
// A synthesizer at the rate with the first sound font of the search that loads; null
// when none does. soundFont receives the path used.
std::unique_ptr<cMidiSink> CreateSynthSink(int nRate, std::string* soundFont);
// The same over one given sound font file (tools and tests). A load given a cancel
// flag reads the file in steps and gives up (null) soon after the flag is raised.
std::unique_ptr<cMidiSink> CreateSynthSinkFrom(int nRate, const std::string& soundFont,
                                               const std::atomic<bool>* lpCancel = nullptr);
