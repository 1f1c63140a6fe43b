// shell/input_key_config.cpp
// "KeyConfig.dat" read field by field from its little-endian bytes.
#include "shell/input_key_config.h"

#include <cstdio>

#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "shell/report_log.h"

// Holds the program's key configuration and fills such records, from the file or with fixed
// defaults. ReadKeyConfig loads the file into a local buffer and walks it with cFieldReader, whose
// position moves on by a field's size even when its bytes are absent. Both functions write only to
// the record the caller passes.
KEYCONFIG g_KeyConfig;

namespace {

class cFieldReader {
public:
    cFieldReader(const unsigned char* p, size_t n) : m_pBytes(p), m_nSize(n) {}
    // The field is stored only when all its bytes are in the file.
    void Int32(int32_t& v) {
        if (m_nPos + 4 <= m_nSize) {
            const unsigned char* b = m_pBytes + m_nPos;
            // The top byte is made unsigned before its shift, because 128 or more shifted by 24
            // would not fit a signed int.
            v = static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
        }
        m_nPos += 4;
    }
    void Uint16(uint16_t& v) {
        if (m_nPos + 2 <= m_nSize) v = static_cast<uint16_t>(m_pBytes[m_nPos] | (m_pBytes[m_nPos + 1] << 8));
        m_nPos += 2;
    }
    void Skip(size_t n) { m_nPos += n; }

private:
    const unsigned char* m_pBytes;
    size_t m_nSize;
    size_t m_nPos = 0;
};

}  // namespace

int ReadKeyConfig(const char* path, KEYCONFIG* out) {
    if (!out) return 0;
    FILE* f = OpenFile(path, "rb");
    if (!f) return 0;
    unsigned char bytes[kKeyConfigFileSize];
    size_t n = std::fread(bytes, 1, sizeof(bytes), f);
    std::fclose(f);
    if (n < sizeof(bytes)) {
        ReportLog("%s : %d of %d bytes; the missing fields keep their values", path, static_cast<int>(n),
                  kKeyConfigFileSize);
    }
    // The reader gets n and not the buffer's size, since the bytes past n were never written.
    cFieldReader r(bytes, n);
    // Twelve entries of 8 bytes take 96; the three numbers after them complete the 108.
    for (KEYCONFIGENTRY& e : out->Entry) {
        r.Int32(e.nDevice);
        r.Uint16(e.wCode);
        r.Skip(2);
    }
    r.Int32(out->nCount);
    r.Int32(out->nJoyCount);
    r.Int32(out->bUse);
    return 1;
}

void DefaultKeyConfig(KEYCONFIG* out) {
    static constexpr uint16_t kKeys[kKeyConfigEntries] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 'Z', 'X',
                                                          'C',     'V',      'A',   'S',     'D', 'F'};
    for (int i = 0; i < kKeyConfigEntries; ++i) {
        out->Entry[i].nDevice = kKeyConfigKeyboard;
        out->Entry[i].wCode = kKeys[i];
    }
    out->nCount = kKeyConfigEntries;
    out->nJoyCount = 1;
    out->bUse = 0;
}
