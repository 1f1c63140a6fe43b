// platform/music_output.h
// The music as one voice of the audio mix: every MIDI stream (through the
// synthesizer) and every Ogg player that is playing, rendered together at the
// output rate. Ogg players enter the list when they are made and leave it before
// they are freed; the list's lock is held for the whole render, so a player that
// left is never rendered again.
#pragma once

#include <cstdint>

class cOggVoxPlayer;

// Adds nFrames stereo frames at nRate (16-bit scale) to pMix.
void MusicRenderAdd(int32_t* pMix, int nFrames, int nRate);
void MusicAddVoxPlayer(cOggVoxPlayer* player);
void MusicRemoveVoxPlayer(cOggVoxPlayer* player);
