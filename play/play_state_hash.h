// play/play_state_hash.h
// The logic state of a running stage as stable text, and its 64-bit hash: the scene's
// words and counters, the camera axes, the generator state of the calling thread, the
// hero, the characters (with the animations their flows plan and the effects they
// carry, where they have any), items and shots, the block map's cells that hold a
// block or a latch, and the progress record's run values. Nothing that only drawing
// changes is in it (the scene's effects, message windows, pictures, screen and colour
// effects, the objects' own animation steps), so a play gives the same text on every
// renderer; a character's carried effects are stepped by the frame's drawing, but once
// a frame whatever the renderer. Doubles are written in full precision, so the text
// changes whenever the play does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class cPlayScene;

// One line per item, "name value ..."; run on the thread that plays the stage.
std::string PlayStateText(cPlayScene& scene);
// The hash of PlayStateText.
uint64_t PlayStateHash(cPlayScene& scene);

// 64-bit FNV-1a over the bytes, continuing from nHash (the offset basis to start).
constexpr uint64_t kHashBasis = 14695981039346656037ull;
uint64_t HashBytes(const void* lpData, size_t nBytes, uint64_t nHash = kHashBasis);
