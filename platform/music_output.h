// platform/music_output.h
// The music as one voice source of the audio mixer: every MIDI stream (through the
// synthesizer) and every Ogg player that is playing, rendered together at the
// output rate under the mixer's lock. Ogg players enter the list when they are made and leave it before
// they are freed; the list's lock is held for the whole render, so a player that
// left is never rendered again.
#pragma once

#include <cstdint>

class cOggVoxPlayer;

// Opens the audio device for the music and joins its mix as one voice source (the
// synthesizer is then made at the device's rate); false when no device opens. A
// second join does nothing.
bool MusicOutputJoin();
// Leaves the mix and closes the music's use of the device; a synthesizer still being
// loaded is given up.
void MusicOutputLeave();

// Adds nFrames stereo frames at nRate (16-bit scale) to pMix.
void MusicRenderAdd(int32_t* pMix, int nFrames, int nRate);
void MusicAddVoxPlayer(cOggVoxPlayer* player);
void MusicRemoveVoxPlayer(cOggVoxPlayer* player);
