// tools/datadump/json_writer.h
// A small streaming JSON writer: objects and arrays nest with two-space indents,
// arrays of plain numbers stay on one line so wide fields remain readable. Given a
// stream, it writes out in blocks as it goes (a large file's text is never held
// whole); without one it keeps the text for Text().
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class cJsonWriter {
public:
    explicit cJsonWriter(FILE* pOut = nullptr) : m_pOut(pOut) {}
    // Writes what is left to the stream and flushes it; false when any write failed.
    bool Finish();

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

    // The text so far (all of it when no stream was given).
    const std::string& Text() const { return m_sOut; }

private:
    struct cLevel {
        bool bInline;
        bool bEmpty;
    };
    void BeforeValue();
    void NewLine();
    void Quoted(std::string_view utf8);

    // Hands the text held to the stream once a block has gathered.
    void Drain();

    FILE* m_pOut;
    bool m_bWriteFailed = false;
    std::string m_sOut;
    std::vector<cLevel> m_vLevel;
    bool m_bAfterKey = false;
};
