// tools/datadump/json_writer.h
// A small streaming JSON writer: objects and arrays nest with two-space indents,
// arrays of plain numbers stay on one line so wide fields remain readable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class cJsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray(bool bInline = false);
    void EndArray();
    void Key(std::string_view key);
    void Int(int64_t v);
    // Enough digits to read back the same double; NaN and infinities as strings.
    void Double(double d);
    // UTF-8 text, escaped.
    void String(std::string_view utf8);

    const std::string& Text() const { return m_sOut; }

private:
    struct cLevel {
        bool bInline;
        bool bEmpty;
    };
    void BeforeValue();
    void NewLine();
    void Quoted(std::string_view utf8);

    std::string m_sOut;
    std::vector<cLevel> m_vLevel;
    bool m_bAfterKey = false;
};
