// tests/support/byte_writer.h
// Builds fixture files byte by byte, little-endian, from the layouts the data files
// are laid out in; it shares no code with the readers it tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ByteWriter {
public:
    ByteWriter& U8(uint8_t v) { m_Bytes.push_back(v); return *this; }
    ByteWriter& I8(int8_t v) { return U8(static_cast<uint8_t>(v)); }
    ByteWriter& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    ByteWriter& I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
    ByteWriter& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    ByteWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    ByteWriter& F64(double d) {
        uint64_t v;
        std::memcpy(&v, &d, 8);
        return U32(static_cast<uint32_t>(v)).U32(static_cast<uint32_t>(v >> 32));
    }
    // Raw bytes, no terminator.
    ByteWriter& Bytes(const std::string& s) {
        m_Bytes.insert(m_Bytes.end(), s.begin(), s.end());
        return *this;
    }
    // Repeats one byte n times.
    ByteWriter& Fill(size_t n, uint8_t v = 0) {
        m_Bytes.insert(m_Bytes.end(), n, v);
        return *this;
    }
    ByteWriter& Append(const ByteWriter& other) {
        m_Bytes.insert(m_Bytes.end(), other.m_Bytes.begin(), other.m_Bytes.end());
        return *this;
    }

    const std::vector<uint8_t>& Data() const { return m_Bytes; }
    size_t Size() const { return m_Bytes.size(); }
    // Writes the bytes to a native path; false on failure.
    bool WriteTo(const std::string& nativePath) const;

private:
    std::vector<uint8_t> m_Bytes;
};

inline bool ByteWriter::WriteTo(const std::string& nativePath) const {
    FILE* f = std::fopen(nativePath.c_str(), "wb");
    if (!f) return false;
    // An empty writer makes an empty file; fwrite is never handed its null buffer.
    bool ok = m_Bytes.empty() || std::fwrite(m_Bytes.data(), 1, m_Bytes.size(), f) == m_Bytes.size();
    return std::fclose(f) == 0 && ok;
}
