// bench/record_list_read.cpp
// Reading, copying and writing a record list of the size a large stage holds (one
// block-sized record per placement, each with a name), to watch the per-record cost
// of the field tables and the bounded reads.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/record_file.h"
#include "content/record_list.h"
#include "content/serial_record.h"

namespace {

// Eighteen fields of 26 bytes and one string, as a block definition stores them.
class cBenchRecord : public cSerialRecord {
public:
    cBenchRecord() {
        Register(g_nDataVersion);
        Clear();
    }
    uint8_t m_by[10] = {};
    int16_t m_n[6] = {};
    int32_t m_nValue = 0;
    std::string m_strName;

protected:
    void RegisterFields(int32_t nVersion) override {
        ClearTables();
        for (int i = 0; i < 10; ++i) AddByte(&m_by[i], 1, "m_by");
        for (int i = 0; i < 6; ++i) AddWord(&m_n[i], 1, "m_n");
        AddDword(&m_nValue, 1, "m_nValue");
        AddByte(&m_by[9], 1, "m_by9");
        AddString(&m_strName, 1, "m_strName");
    }
};

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
    constexpr int kRecords = 50000;
    constexpr int kRounds = 10;
    std::string path = (std::filesystem::temp_directory_path() / "bench_record_list.dat").string();

    std::vector<cBenchRecord> v(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        v[i].m_nValue = i;
        v[i].m_strName = "block " + std::to_string(i);
    }
    auto t0 = std::chrono::steady_clock::now();
    FILE* f = RecordFileOpenWrite(path.c_str());
    bool bOk = f && WriteRecordList(v, f);
    bOk = RecordFileClose(f) && bOk;
    std::printf("write %d records: %.2f ms%s\n", kRecords, MsSince(t0), bOk ? "" : " (failed)");

    t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < kRounds; ++r) {
        std::vector<cBenchRecord> back;
        f = RecordFileOpenRead(path.c_str());
        bOk = f && ReadRecordList(back, f) && back.size() == v.size();
        RecordFileClose(f);
    }
    std::printf("read %d records: %.2f ms per list%s\n", kRecords, MsSince(t0) / kRounds,
                bOk ? "" : " (failed)");

    // Copies are what the block map makes of a definition per cell: they must stay cheap.
    size_t nTotal = 0;
    double dConstruct = 0, dCopy = 0, dAssign = 0;
    for (int r = 0; r < kRounds; ++r) {
        t0 = std::chrono::steady_clock::now();
        std::vector<cBenchRecord> fresh(kRecords);
        dConstruct += MsSince(t0);
        t0 = std::chrono::steady_clock::now();
        std::vector<cBenchRecord> copy = v;
        dCopy += MsSince(t0);
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kRecords; ++i) fresh[i] = copy[i];
        dAssign += MsSince(t0);
        nTotal += fresh.size();
    }
    std::printf("%d records: construct %.2f ms, copy-construct %.2f ms, assign %.2f ms per round (%zu)\n",
                kRecords, dConstruct / kRounds, dCopy / kRounds, dAssign / kRounds, nTotal);
    std::filesystem::remove(path);
    return bOk ? 0 : 1;
}
