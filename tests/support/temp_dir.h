// tests/support/temp_dir.h
// A fresh folder per test, removed afterwards; optionally made the current folder
// (the game folder) for the test's duration.
#pragma once

#include <filesystem>
#include <string>

class TempDir {
public:
    explicit TempDir(bool bMakeCurrent = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    // Native path of a file inside the folder.
    std::string File(const std::string& relative) const { return (m_Path / relative).string(); }

private:
    std::filesystem::path m_Path;
    std::filesystem::path m_PrevCurrent;
    bool m_bMadeCurrent;
};
