// shell/path_util.h
// Windows-style program paths ("\" separators, Shift-JIS) taken apart in place:
// file names, extensions, numbered variants of a file, and the absolute and relative
// forms against the current folder. Buffers are MAX_PATH bytes unless said otherwise;
// every function returns 1 on success and 0 on failure and never writes past MAX_PATH.
#pragma once

#include <string>

int PathToRelative(char* path);
int PathToRelativeStr(std::string& path);
int PathToAbsolute(char* path);
// Keeps what follows the last separator: "/" or a "\" that is not the trail byte of a
// double-byte character.
int PathFileName(char* path);
// dst = src with the text after its last "." replaced by ext (the dot stays), or cut at
// the dot when ext is null. 0 when there is no dot (dst is then a plain copy).
int PathReplaceExt(char* dst, const char* src, const char* ext);
int PathStripExt(char* path);
int PathStripExtStr(std::string& path);
int PathGetExt(char* dst, const char* path);
// "name.ext" becomes "name_ab.ext" (a and b single digits). 0 without an extension.
int PathAddNumberSuffix(char* dst, const char* src, int a, int b);
// The highest existing "name_NNN" (999 down to 000) of the path with its extension
// replaced by ext; dst is left unchanged and 0 returned when none exists.
int FindNumberedFile(char* dst, const char* path, const char* ext);
int FindNumberedFileStr(std::string& dst, const std::string& path, const char* ext);
