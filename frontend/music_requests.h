// frontend/music_requests.h
// The main window's music requests: a music slot of the project settings (0 title,
// 1 world map, 2 stage select, 3 option) or the stage's own music (slot 4, a Bgm
// database entry), started, switched or stopped through the music manager.
#pragma once

#include "platform/win_types.h"

// UM_PLAYBGM(slot, lParam); any other slot does nothing.
void PlayBgmRequest(int slot, LPARAM lParam);
// WM_CLOSE stops the music.
void StopMusicRequest();
// At start, with the music on: when any Bgm database entry is a MIDI file, the
// synthesizer starts loading now, so that a MIDI tune asked for by the first scene
// waits neither the frame nor much of the load.
void PrepareMidiMusic();
