// tools/datadump/json_writer.cpp
#include "tools/datadump/json_writer.h"

#include <cmath>
#include <cstdio>

namespace {
// Appends JSON to one string, with a stack of open levels deciding commas, line breaks and
// indents. Keys and values go through BeforeValue first, which separates them from the previous
// sibling. With a stream, NewLine hands the string over once it reaches 64 KiB, and Finish must be
// called to write the rest.
constexpr size_t kBlockBytes = 64 * 1024;
}  // namespace

void cJsonWriter::Drain() {
    if (!m_pOut) return;
    if (!m_sOut.empty() && std::fwrite(m_sOut.data(), 1, m_sOut.size(), m_pOut) != m_sOut.size()) {
        // The failure is only remembered here, for Finish to report; the text is dropped either
        // way, so it does not pile up.
        m_bWriteFailed = true;
    }
    m_sOut.clear();
}

bool cJsonWriter::Finish() {
    Drain();
    if (m_pOut && std::fflush(m_pOut) != 0) m_bWriteFailed = true;
    return !m_bWriteFailed && !(m_pOut && std::ferror(m_pOut));
}

void cJsonWriter::NewLine() {
    if (m_sOut.size() >= kBlockBytes) Drain();
    m_sOut += '\n';
    m_sOut.append(m_vLevel.size() * 2, ' ');
}

void cJsonWriter::BeforeValue() {
    // Key has already written the separator, so the value after it gets none: the comma and new
    // line stand before "b" in "b": 1, not before the 1.
    if (m_bAfterKey) {
        m_bAfterKey = false;
        return;
    }
    if (m_vLevel.empty()) return;
    cLevel& level = m_vLevel.back();
    if (!level.bEmpty) m_sOut += level.bInline ? ", " : ",";
    if (!level.bInline) NewLine();
    level.bEmpty = false;
}

void cJsonWriter::BeginObject() {
    BeforeValue();
    m_sOut += '{';
    m_vLevel.push_back({false, true});
}

void cJsonWriter::EndObject() {
    bool bEmpty = m_vLevel.back().bEmpty;
    // Popped before NewLine so that the brace lines up with the line that opened the object.
    m_vLevel.pop_back();
    if (!bEmpty) NewLine();
    m_sOut += '}';
    if (m_vLevel.empty()) m_sOut += '\n';
}

void cJsonWriter::BeginArray(bool bInline) {
    BeforeValue();
    m_sOut += '[';
    m_vLevel.push_back({bInline, true});
}

void cJsonWriter::EndArray() {
    cLevel level = m_vLevel.back();
    m_vLevel.pop_back();
    if (!level.bInline && !level.bEmpty) NewLine();
    m_sOut += ']';
    if (m_vLevel.empty()) m_sOut += '\n';
}

void cJsonWriter::Key(std::string_view key) {
    BeforeValue();
    Quoted(key);
    m_sOut += ": ";
    m_bAfterKey = true;
}

void cJsonWriter::Int(int64_t v) {
    BeforeValue();
    m_sOut += std::to_string(v);
}

void cJsonWriter::Double(double d) {
    // String calls BeforeValue itself, so these cases return before the call below; two calls
    // would write two separators.
    if (std::isnan(d)) return String("NaN");
    if (std::isinf(d)) return String(d > 0 ? "Infinity" : "-Infinity");
    BeforeValue();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", d);
    m_sOut += buffer;
}

void cJsonWriter::String(std::string_view utf8) {
    BeforeValue();
    Quoted(utf8);
}

void cJsonWriter::Quoted(std::string_view utf8) {
    m_sOut += '"';
    for (unsigned char c : utf8) {
        switch (c) {
            case '"':
                m_sOut += "\\\"";
                break;
            case '\\':
                m_sOut += "\\\\";
                break;
            case '\n':
                m_sOut += "\\n";
                break;
            case '\r':
                m_sOut += "\\r";
                break;
            case '\t':
                m_sOut += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    m_sOut += buffer;
                } else {
                    m_sOut += static_cast<char>(c);
                }
        }
    }
    m_sOut += '"';
}
