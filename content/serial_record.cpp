// content/serial_record.cpp
#include "content/serial_record.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

#include "content/record_file.h"

int32_t g_nDataVersion = DATA_VERSION;
thread_local int32_t g_nFileVersion = DATA_VERSION;
int32_t g_bStripCR = 0;
int32_t g_nRetiredField = 0;

namespace {

// The tables being built by the RegisterFields running on this thread.
struct cLayoutBuild {
    cRecordLayout* pLayout = nullptr;
    const cSerialRecord* pOwner = nullptr;
};
thread_local cLayoutBuild t_Build;

const cRecordLayout& EmptyLayout() {
    static const cRecordLayout s_Empty = [] {
        cRecordLayout layout;
        layout.vImageBytes.assign(1, 0);
        return layout;
    }();
    return s_Empty;
}

// Built tables live until the program ends: records held by global objects may still
// point at them while those are destroyed.
std::mutex s_LayoutMutex;
std::map<std::pair<std::type_index, int32_t>, const cRecordLayout*>& LayoutCache() {
    static auto* s_pCache = new std::map<std::pair<std::type_index, int32_t>, const cRecordLayout*>();
    return *s_pCache;
}

char* Bytes(void* p) {
    return static_cast<char*>(p);
}

size_t FieldBytes(const SERIALFIELD& field) {
    return size_t{field.bySize} * static_cast<size_t>(std::max(field.nCount, 0));
}

// The field block of one record on its way to or from the file; reused by every record.
std::vector<unsigned char>& FieldBuffer(size_t nBytes) {
    thread_local std::vector<unsigned char> t_Buffer;
    if (t_Buffer.size() < nBytes) t_Buffer.resize(nBytes);
    return t_Buffer;
}

// Moves one run of bytes between a record and an image (never overlapping); runs up
// to 16 bytes, which is nearly every field, take one or two fixed-width moves instead
// of a library call (a record has dozens of small fields).
inline void MoveRun(void* pTo, const void* pFrom, size_t nBytes) {
    auto* to = static_cast<unsigned char*>(pTo);
    const auto* from = static_cast<const unsigned char*>(pFrom);
    if (nBytes >= 8 && nBytes <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + nBytes - 8, from + nBytes - 8, 8);
    } else if (nBytes >= 4 && nBytes < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + nBytes - 4, from + nBytes - 4, 4);
    } else if (nBytes >= 2 && nBytes < 4) {
        std::memcpy(to, from, 2);
        std::memcpy(to + nBytes - 2, from + nBytes - 2, 2);
    } else if (nBytes == 1) {
        *to = *from;
    } else if (nBytes > 16) {
        std::memcpy(to, from, nBytes);
    }
}

inline void CopyFieldBytes(void* pTo, const void* pFrom, const SERIALFIELD& field) {
    MoveRun(pTo, pFrom, FieldBytes(field));
}

// The image sizes and the moves of a layout whose fields are all registered.
void FinishLayout(cRecordLayout& layout) {
    layout.vImageBytes.assign(1, 0);
    layout.vMove.clear();
    uint32_t nAt = 0;
    for (const SERIALFIELD& field : layout.vField) {
        const auto nBytes = static_cast<uint32_t>(FieldBytes(field));
        if (field.nOffset != kRetiredOffset && nBytes > 0) {
            cFieldMove* pLast = layout.vMove.empty() ? nullptr : &layout.vMove.back();
            if (pLast && pLast->nImageOffset + pLast->nBytes == nAt &&
                static_cast<int64_t>(pLast->nOffset) + pLast->nBytes == field.nOffset) {
                pLast->nBytes += nBytes;
            } else {
                layout.vMove.push_back(cFieldMove{field.nOffset, nAt, nBytes});
            }
        }
        nAt += nBytes;
        layout.vImageBytes.push_back(nAt);
    }
}

// Strings up to this length are read without asking how much of the file is left.
constexpr uint32_t kShortString = 64 * 1024;

}  // namespace

cSerialRecord::cSerialRecord() : m_pLayout(&EmptyLayout()) {}

cSerialRecord& cSerialRecord::operator=(const cSerialRecord& src) {
    src.PrepareCopy(g_nDataVersion);
    // Registering the target first would be overwritten at once: the source's tables
    // describe a record of this class, and offsets need no rebasing.
    m_pLayout = src.m_pLayout;
    return *this;
}

void cSerialRecord::RegisterLookUp(int32_t nVersion) const {
    const std::type_info& type = typeid(*this);
    if (m_pLayout->nVersion == nVersion && m_pLayout->pType && *m_pLayout->pType == type) return;
    // Records are built and read in runs of one class (lists, an old file's version and
    // the current one in turn): the last few tables found are kept per thread.
    thread_local const cRecordLayout* t_Recent[4] = {};
    thread_local unsigned t_nNext = 0;
    for (const cRecordLayout* p : t_Recent) {
        if (p && p->nVersion == nVersion && (p->pType == &type || *p->pType == type)) {
            m_pLayout = p;
            return;
        }
    }
    const auto key = std::make_pair(std::type_index(type), nVersion);
    {
        std::lock_guard<std::mutex> lock(s_LayoutMutex);
        auto it = LayoutCache().find(key);
        if (it != LayoutCache().end()) {
            m_pLayout = it->second;
            t_Recent[t_nNext++ % 4] = m_pLayout;
            return;
        }
    }
    auto pLayout = std::make_unique<cRecordLayout>();
    pLayout->pType = &type;
    pLayout->nVersion = nVersion;
    cLayoutBuild saved = t_Build;
    t_Build = {pLayout.get(), this};
    const_cast<cSerialRecord*>(this)->RegisterFields(nVersion);
    t_Build = saved;
    FinishLayout(*pLayout);
    std::lock_guard<std::mutex> lock(s_LayoutMutex);
    auto [it, bInserted] = LayoutCache().emplace(key, pLayout.get());
    if (bInserted) pLayout.release();
    m_pLayout = it->second;
    t_Recent[t_nNext++ % 4] = m_pLayout;
}

void cSerialRecord::ClearTables() {
    if (t_Build.pOwner != this) return;
    t_Build.pLayout->vField.clear();
    t_Build.pLayout->vString.clear();
    t_Build.pLayout->vOrder.clear();
}

void cSerialRecord::AddField(const void* p, int32_t n, int nSize, eFieldKind kind, const char* name) {
    if (t_Build.pOwner != this) return;
    int32_t nOffset = kRetiredOffset;
    if (p != &g_nRetiredField) {
        std::ptrdiff_t d = static_cast<const char*>(p) - reinterpret_cast<const char*>(this);
        if (d < static_cast<std::ptrdiff_t>(sizeof(cSerialRecord)) || d > (1 << 24)) {
            std::fprintf(stderr, "field %s is not a member of its record\n", name ? name : "?");
            std::abort();
        }
        nOffset = static_cast<int32_t>(d);
    }
    cRecordLayout& layout = *t_Build.pLayout;
    layout.vOrder.push_back(static_cast<int32_t>(layout.vField.size()));
    layout.vField.push_back(SERIALFIELD{nOffset, n, static_cast<uint8_t>(nSize), kind, name});
}

void cSerialRecord::AddWidthMismatch(const char* name, int nMemberSize, int nSize) {
    std::fprintf(stderr, "field %s has %d-byte elements but is registered with width %d\n", name ? name : "?",
                 nMemberSize, nSize);
    std::abort();
}

void cSerialRecord::AddString(std::string* p, int32_t n, const char* name) {
    if (t_Build.pOwner != this) return;
    std::ptrdiff_t d = reinterpret_cast<const char*>(p) - reinterpret_cast<const char*>(this);
    if (d < static_cast<std::ptrdiff_t>(sizeof(cSerialRecord)) || d > (1 << 24)) {
        std::fprintf(stderr, "string %s is not a member of its record\n", name ? name : "?");
        std::abort();
    }
    cRecordLayout& layout = *t_Build.pLayout;
    for (int32_t i = 0; i < n; ++i) {
        layout.vOrder.push_back(~static_cast<int32_t>(layout.vString.size()));
        layout.vString.push_back(SERIALSTRING{static_cast<int32_t>(d), name});
    }
}

void* cSerialRecord::FieldData(const SERIALFIELD& field) {
    return field.nOffset == kRetiredOffset ? static_cast<void*>(&g_nRetiredField)
                                           : static_cast<void*>(Bytes(this) + field.nOffset);
}

const void* cSerialRecord::FieldData(const SERIALFIELD& field) const {
    return const_cast<cSerialRecord*>(this)->FieldData(field);
}

std::string& cSerialRecord::StringAt(const SERIALSTRING& entry) {
    return *reinterpret_cast<std::string*>(Bytes(this) + entry.nOffset);
}

const std::string& cSerialRecord::StringAt(const SERIALSTRING& entry) const {
    return const_cast<cSerialRecord*>(this)->StringAt(entry);
}

bool cSerialRecord::Read(FILE* f) {
    Register(g_nFileVersion);
    bool bOk = [&] {
        uint32_t nFields = 0;
        if (!RecordReadU32(f, nFields)) return false;
        const auto& vField = m_pLayout->vField;
        // A surplus index has no known width: the rest of the file cannot be placed.
        // The count is unsigned in the file: 0x80000000 is not "no fields".
        if (nFields > vField.size()) {
            return RecordReadFail("a record holds %u fields where its version has %d", nFields,
                                  static_cast<int>(vField.size()));
        }
        const size_t n = nFields;
        // The fields lie back to back in the file: one read, then each to its member.
        const unsigned char* p = RecordReadSpan(f, m_pLayout->vImageBytes[n]);
        if (!p) return false;
        if (n == vField.size()) {
            for (const cFieldMove& move : m_pLayout->vMove) {
                MoveRun(Bytes(this) + move.nOffset, p + move.nImageOffset, move.nBytes);
            }
        } else {
            for (size_t i = 0; i < n; ++i) {
                const SERIALFIELD& field = vField[i];
                if (field.nOffset != kRetiredOffset) CopyFieldBytes(FieldData(field), p, field);
                p += FieldBytes(field);
            }
        }
        return ReadStrings(f);
    }();
    if (g_nDataVersion != g_nFileVersion) Register(g_nDataVersion);
    return bOk;
}

bool cSerialRecord::ReadStrings(FILE* f) {
    uint32_t nStrings = 0;
    if (!RecordReadU32(f, nStrings)) return false;
    const auto& vString = m_pLayout->vString;
    if (nStrings > vString.size()) {
        return RecordReadFail("a record holds %u strings where its version has %d", nStrings,
                              static_cast<int>(vString.size()));
    }
    for (size_t i = 0; i < nStrings; ++i) {
        uint32_t nLength = 0;
        if (!RecordReadU32(f, nLength)) return false;
        std::string& s = StringAt(vString[i]);
        // The writer stores at least the length word 1; 0 would leave no room for the NUL.
        if (nLength == 0) return RecordReadFail("a string has the length 0");
        if (nLength == 1) {
            s.clear();
            continue;
        }
        // Short strings are simply read (a short read fails); a long one is first held
        // against the bytes left, so a damaged length never allocates gigabytes.
        if (nLength > kShortString && nLength > RecordFileBytesLeft(f)) {
            return RecordReadFail("a string of %u bytes passes the end of the file", nLength);
        }
        const unsigned char* p = RecordReadSpan(f, nLength);
        if (!p) return false;
        const void* pNul = std::memchr(p, 0, nLength);
        if (!pNul) return RecordReadFail("a string of %u bytes lacks its terminating NUL", nLength);
        s.assign(reinterpret_cast<const char*>(p), static_cast<const unsigned char*>(pNul) - p);
    }
    if (g_bStripCR) StripCR();
    return true;
}

bool cSerialRecord::Write(FILE* f) {
    Register(g_nDataVersion);
    const auto& vField = m_pLayout->vField;
    size_t nTotal = 4;
    for (const SERIALFIELD& field : vField) nTotal += FieldBytes(field);
    std::vector<unsigned char>& buffer = FieldBuffer(nTotal);
    unsigned char* p = buffer.data();
    uint32_t nCount = static_cast<uint32_t>(vField.size());
    std::memcpy(p, &nCount, 4);
    p += 4;
    for (const SERIALFIELD& field : vField) {
        size_t nBytes = FieldBytes(field);
        // A retired value is never registered at the current version; zeros if it were.
        if (field.nOffset == kRetiredOffset) {
            std::memset(p, 0, nBytes);
        } else {
            CopyFieldBytes(p, FieldData(field), field);
        }
        p += nBytes;
    }
    bool bOk = RecordWriteBytes(f, buffer.data(), nTotal);
    return WriteStrings(f) && bOk;
}

bool cSerialRecord::WriteStrings(FILE* f) {
    const auto& vString = m_pLayout->vString;
    bool bOk = RecordWriteU32(f, static_cast<uint32_t>(vString.size()));
    for (const SERIALSTRING& entry : vString) {
        std::string& s = StringAt(entry);
        // The stored form ends at the first NUL, so the string is cut there as well.
        size_t nNul = s.find('\0');
        if (nNul != std::string::npos) s.resize(nNul);
        bOk = RecordWriteU32(f, static_cast<uint32_t>(s.size() + 1)) && bOk;
        if (!s.empty()) bOk = RecordWriteBytes(f, s.c_str(), s.size() + 1) && bOk;
    }
    return bOk;
}

bool cSerialRecord::DefaultRead(FILE* f) {
    bool bOk = cSerialRecord::Read(f);
    Normalize();
    return bOk;
}

bool cSerialRecord::DefaultWrite(FILE* f) {
    Normalize();
    return cSerialRecord::Write(f);
}

bool cSerialRecord::Load(const char* path) {
    FILE* f = RecordFileOpenRead(path);
    if (!f) {
        if (!RecordReadError().empty()) ReportRecordReadFailure(path);
        return false;
    }
    // An override that went on after a failed part still fails the load.
    bool bOk = Read(f) && RecordReadError().empty();
    RecordFileClose(f);
    if (!bOk) ReportRecordReadFailure(path);
    return bOk;
}

bool cSerialRecord::Save(const char* path, eWriteReach reach) {
    FILE* f = RecordFileOpenWrite(path, reach);
    if (!f) return false;
    if (!Write(f)) {
        RecordFileDiscard(f);
        return false;
    }
    return RecordFileClose(f);
}

void cSerialRecord::Clear() {
    Register(g_nDataVersion);
    // Retired fields are never registered at the version a record is laid out in.
    static const unsigned char s_Zeros[16] = {};
    for (const cFieldMove& move : m_pLayout->vMove) {
        if (move.nBytes <= sizeof s_Zeros) {
            MoveRun(Bytes(this) + move.nOffset, s_Zeros, move.nBytes);
        } else {
            std::memset(Bytes(this) + move.nOffset, 0, move.nBytes);
        }
    }
    for (const SERIALSTRING& entry : m_pLayout->vString) StringAt(entry).clear();
}

void cSerialRecord::CopyFrom(const cSerialRecord& src) {
    Register(g_nDataVersion);
    src.Register(g_nDataVersion);
    const auto& vField = m_pLayout->vField;
    const auto& vSrcField = src.m_pLayout->vField;
    for (size_t i = 0; i < vField.size() && i < vSrcField.size(); ++i) {
        size_t nBytes = FieldBytes(vField[i]);
        std::memmove(FieldData(vField[i]), src.FieldData(vSrcField[i]), nBytes);
    }
    const auto& vString = m_pLayout->vString;
    const auto& vSrcString = src.m_pLayout->vString;
    for (size_t i = 0; i < vString.size() && i < vSrcString.size(); ++i) {
        StringAt(vString[i]) = src.StringAt(vSrcString[i]);
    }
}

void cSerialRecord::StripCR() {
    for (const SERIALSTRING& entry : m_pLayout->vString) std::erase(StringAt(entry), '\r');
}
