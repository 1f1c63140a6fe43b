// shell/command_line.h
// What the programs' command lines share: the usage text made from their option
// tables, wrapped at a width, the whole decimal numbers their options take and the
// renderers they may ask for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An option's word in the usage: "[NAME VALUE]", or "[NAME]" for a switch (no value word).
std::string UsageWord(const char* lpName, const char* lpValue);

// The head, then each word after a blank; a word that would make its line longer than
// nWidth starts a new line, indented by nIndent blanks.
std::string WrapUsage(const std::string& head, const std::vector<std::string>& words, size_t nWidth,
                      size_t nIndent);

// The whole text as a decimal number from nMin to nMax (blanks before it and a sign are
// taken, as strtoll takes them); false for no number, anything after it or a number
// outside the range.
bool ParseWholeNumber(const char* text, int64_t nMin, int64_t nMax, int64_t* lpOut);

// The renderers --renderer names, as the usage shows them: DirectDraw or Direct3D, then
// the depth.
inline constexpr const char* kRendererWords = "dd8|dd16|dd32|d3d16|d3d32";

// The back end (1 for Direct3D, 0 for DirectDraw) and the depth that one of those words
// asks for; false, nothing set, for any other word.
bool ParseRenderer(const char* lpWord, int* lpDirect3D, int* lpBpp);
