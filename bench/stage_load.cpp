// bench/stage_load.cpp
// Loads two large generated stages (about 6.4 MB: 500 x 100 placed blocks, 3000
// placed characters with flows; about 25 MB: four times as many) the way the player
// does, and sets the time beside that of merely reading the same bytes from disk, with
// the peak memory of the process. The load should take at most four times the read.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/generated_stage.h"
#include "play/stage_load.h"

namespace {

constexpr int kRounds = 7;
constexpr double kAim = 4.0;

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double ReadBytes(const std::string& path, size_t& nBytes) {
    auto t0 = std::chrono::steady_clock::now();
    std::vector<char> buffer;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    std::fseek(f, 0, SEEK_END);
    buffer.resize(static_cast<size_t>(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    nBytes = std::fread(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
    return MsSince(t0);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Writes, reads and loads one stage; false when it could not be written or loaded.
bool Measure(const char* label, const cStageSize& size) {
    const std::string path = (std::filesystem::temp_directory_path() / "bench_stage_load.stg4_000").string();
    auto t0 = std::chrono::steady_clock::now();
    if (!WriteGeneratedStage(path, size)) {
        std::fprintf(stderr, "the stage could not be written to %s\n", path.c_str());
        return false;
    }
    std::printf("%s stage: generate and write %.1f ms\n", label, MsSince(t0));
    const long nPeakBefore = PeakKb();

    std::vector<double> vRead, vLoad;
    size_t nBytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        vRead.push_back(ReadBytes(path, nBytes));
        t0 = std::chrono::steady_clock::now();
        const bool bLoaded = LoadStageFile(path.c_str(), 0, &g_StageStart);
        vLoad.push_back(MsSince(t0));
        if (!bLoaded) {
            std::fprintf(stderr, "the stage could not be loaded\n");
            std::filesystem::remove(path);
            return false;
        }
    }
    std::filesystem::remove(path);
    const double dRead = Median(vRead);
    const double dLoad = Median(vLoad);
    const double dRatio = dRead > 0 ? dLoad / dRead : 0.0;
    std::printf("  file: %zu bytes; %zu blocks, %zu characters, %zu items placed\n", nBytes,
                g_Stage.m_vPlacedBlock.size(), g_Stage.m_vPlacedChara.size(), g_Stage.m_vPlacedItem.size());
    std::printf("  read the bytes: %.2f ms, LoadStageFile: %.2f ms (medians of %d)\n", dRead, dLoad, kRounds);
    std::printf("  load / read: %.1f (aim <= %.0f)%s\n", dRatio, kAim,
                dRatio <= kAim ? "" : "  ABOVE THE AIM");
    std::printf("  peak memory: %ld KB (%ld KB before loading)\n", PeakKb(), nPeakBefore);
    // The next stage starts from an empty one.
    g_Stage.SetDefaults();
    g_StageStart.SetDefaults();
    return true;
}

}  // namespace

int main() {
    if (!Measure("6.4 MB", cStageSize{})) return 1;
    if (!Measure("25 MB", cStageSize{1000, 200, 12000, 2000})) return 1;
    return 0;
}
