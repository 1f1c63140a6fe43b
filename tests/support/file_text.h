// tests/support/file_text.h
// A file's whole bytes put and read back as text, for the tests of writes.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace file_text {

// Writes the file, making the folders above it.
inline void Put(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The file's bytes; empty when it cannot be read.
inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace file_text
