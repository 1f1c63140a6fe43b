// graphics/back_buffer_picture.h
// Saves the picture of BackBuffer as it stands (a headless frame, before or after
// DDPresent) as a 24-bit BMP file, for tests and tools that compare or keep frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The back buffer as X8R8G8B8 rows; false when the library is not running or the back
// buffer cannot be locked.
bool DDReadBackBufferPicture(std::vector<uint32_t>& pixels, int& width, int& height);
// Writes it to a native path.
bool DDSaveBackBufferPicture(const std::string& nativePath);
