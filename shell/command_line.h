// shell/command_line.h
// What the programs' command lines share: the option table and its reading, the usage
// text made from the table, wrapped at a width, and the options both the player and
// playstage take (--frames, --seed, --script, --bmp, --renderer), each defined once so
// that both take the same values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One option: its name, the word that names its value in the usage (null for a switch)
// and what it does with the value (null for a switch), false for a value it refuses.
struct cCommandOption {
    const char* lpName;
    const char* lpValue;
    std::function<bool(const char* lpValue)> take;
};
using cOptionTable = std::vector<cCommandOption>;

enum class eCommandLine { RUN, HELP, REFUSED };

// Reads the arguments after the program's name against the table: HELP for "--help" or
// "-h" (the usage asked for); REFUSED, with what is wrong in *lpError, for an option not
// in the table, one that takes a value given none or a value it refuses; else RUN. Every
// argument that starts with "-" (but "-" alone) is an option, never a name ("./-x" names
// a file of that name); one with a value takes the next argument, whatever that looks
// like (a negative seed too). The other arguments go to *lpArgs in their order.
eCommandLine ReadCommandLine(int argc, char** argv, const cOptionTable& options,
                             std::vector<std::string>* lpArgs, std::string* lpError);

// The usage: the head, each option's word ("[NAME VALUE]", "[NAME]" for a switch) and
// the tail's words, wrapped at nWidth with continued lines indented by nIndent blanks.
std::string OptionUsage(const std::string& head, const cOptionTable& options,
                        const std::vector<std::string>& tail, size_t nWidth, size_t nIndent);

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

// The most frames --frames takes: both programs' frame counters (the player's 32-bit
// unsigned one, playstage's 64-bit one) hold it.
inline constexpr int64_t kMaxFrames = INT32_MAX;

// The shared options, each storing its value where it points:
// --frames N, from 1 to kMaxFrames.
cCommandOption FramesOption(int64_t* lpFrames);
// --seed N, a 32-bit signed number.
cCommandOption SeedOption(std::optional<int32_t>* lpSeed);
// --script FILE, the input script's name as given (not empty).
cCommandOption ScriptOption(std::string* lpPath);
// --bmp DIR, made absolute (not empty).
cCommandOption BmpOption(std::string* lpDir);
// --renderer, one of kRendererWords.
cCommandOption RendererOption(int* lpDirect3D, int* lpBpp);
// An option whose value is a file or folder to write, made absolute (not empty): the
// name is kept in the current folder of the time the command line is read.
cCommandOption OutputPathOption(const char* lpName, const char* lpValue, std::string* lpPath);

// Makes the folder (and those above it) unless it is one already; false, with why, when
// it cannot be made (a file of that name, a name too long, no right to write) or this
// process may not make files in it (a read-only mount among them). Nothing is written
// into a folder that was there.
bool MakeOutputFolder(const std::string& path, std::string* lpWhy);
// Whether a file may be written under the name, checked before a run that writes it at
// its end, by the write's own judgement (FileWriteRefusal, platform/file_write.h): false,
// with why, for a folder of that name, a folder above it that is missing or no folder, a
// name too long, a read-only file (no write bit, for root too), a file this process may
// not write, or a folder its temporary file could not be made in (a read-only mount
// among them). A symbolic link is judged by the file its chain ends at, as the write
// follows it (a loop fails); a device or FIFO by itself. Nothing is written; a write can
// still fail at the end (a full disk, a file system that takes no new files, a FIFO
// nobody reads).
bool CanWriteOutputFile(const std::string& path, std::string* lpWhy);
