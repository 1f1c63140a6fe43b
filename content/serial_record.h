// content/serial_record.h
// The base of every stored record: a record describes its layout for a data version
// in two tables (binary fields, strings), and the base moves the bytes of its image.
// The tables hold byte offsets into the record and are built once per class and
// version, then shared: a record copy copies one pointer and never rebuilds them.
//
// How a record class is written (every stored class of the program follows this):
//
//   class cFooDef : public cSerialRecord {
//   public:
//       cFooDef() { Register(g_nDataVersion); Clear(); /* then the class defaults */ }
//       bool Read(FILE* f) override;    // only when there are nested parts or upgrades
//       bool Write(FILE* f) override;
//       int8_t m_byKind = 0;
//       int16_t m_anParam[3] = {};
//       double m_dSpeed = 0;
//       std::string m_strName;
//       std::vector<cConditionDef> m_vCondition;   // a nested list: not registered
//   protected:
//       void RegisterFields(int32_t nVersion) override {
//           ClearTables();
//           AddByte(&m_byKind, 1, "m_byKind");
//           if (nVersion >= 120) AddWord(m_anParam, 3, "m_anParam");   // one field, 3 elements
//           if (nVersion < 200) AddDword(&g_nRetiredField, 1, "g_nRetiredField");  // dropped value
//           AddDouble(&m_dSpeed, 1, "m_dSpeed");
//           AddString(&m_strName, 1, "m_strName");   // strings go after all fields in the image
//       }
//   };
//
//   bool cFooDef::Read(FILE* f) {
//       if (!cSerialRecord::Read(f)) return false;          // own image at the file's version
//       if (!ReadConditionList(m_vCondition, f)) return false;  // nested parts, in file order
//       if (g_nFileVersion < 150) m_byKind = 1;              // upgrades, ascending versions
//       Normalize();                                         // the class's normalisation last
//       return true;
//   }
//   bool cFooDef::Write(FILE* f) {
//       Normalize();
//       bool bOk = cSerialRecord::Write(f);
//       return WriteConditionList(m_vCondition, f) && bOk;   // nested parts, same order
//   }
//
// - RegisterFields appends the fields in file order; a field stored from version V is
//   appended only when nVersion >= V, never under an upper bound, so versions above
//   DATA_VERSION give the current layout. The name is the member's own name: tools
//   show the record under it. The Add width must match the member's element size
//   (AddByte 1, AddWord 2, AddDword 4, AddDouble 8); only members of the record itself
//   (or g_nRetiredField) may be registered, never heap storage such as vector data.
// - Call Register(version), never RegisterFields directly: Register runs RegisterFields
//   once per class and version and keeps the tables; a direct call does nothing.
// - A class without fields of its own (a container) uses RegisterNoFields; its own image
//   is then the two zero words.
// - The implicit copy and move operations are right for a record: the base part takes
//   the source's tables (assignment also calls PrepareCopy on the source), the members
//   are copied by the derived class. Declare them only where a copy must do more.
// - Nested records are read and written by the owner's Read/Write overrides with the
//   nested record's own Read/Write; lists with ReadRecordList/WriteRecordList of
//   content/record_list.h (an int32 count, then each element's image). Every Read
//   returns false at the first failure (the file ends early, an impossible count, a
//   string without its NUL); pass that on at once. Other values (counts of plain int
//   vectors, words before placements) are read with the helpers of content/record_file.h,
//   which bound every count by the bytes left in the file.
#pragma once

#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/file_write.h"

static_assert(std::endian::native == std::endian::little, "record images are copied as little-endian memory");

// The data version this build writes and lays out in memory.
constexpr int32_t DATA_VERSION = 753;

// The data version written and laid out in memory; DATA_VERSION from start-up on.
extern int32_t g_nDataVersion;
// The version word of the data file most recently opened for reading on this thread
// (stage files are read on their own thread while other files may be read elsewhere).
extern thread_local int32_t g_nFileVersion;
// Non-zero: carriage returns are dropped from strings as they are read.
extern int32_t g_bStripCR;
// Registration target of values that older versions stored and the current layout
// dropped; their bytes are consumed and discarded when read.
extern int32_t g_nRetiredField;

// How a field's elements are interpreted when shown (the image copies bytes alone).
enum class eFieldKind : uint8_t { Signed, Unsigned, Double, Bytes };

// One registered binary field: nCount elements of bySize bytes at nOffset from the
// start of the record (kRetiredOffset: g_nRetiredField).
struct SERIALFIELD {
    int32_t nOffset;
    int32_t nCount;
    uint8_t bySize;
    eFieldKind kind;
    const char* lpszName;
};

// One registered string member (a std::string of Shift-JIS bytes) at nOffset.
struct SERIALSTRING {
    int32_t nOffset;
    const char* lpszName;
};

constexpr int32_t kRetiredOffset = -1;

// One move between the field block of an image and the record: nBytes at nImageOffset
// of the block, at nOffset in the record. Fields that follow each other in the record
// as they do in the image are one move.
struct cFieldMove {
    int32_t nOffset;
    uint32_t nImageOffset;
    uint32_t nBytes;
};

// The two tables of one class at one data version. Immutable once built.
struct cRecordLayout {
    const std::type_info* pType = nullptr;
    int32_t nVersion = INT32_MIN;
    std::vector<SERIALFIELD> vField;
    std::vector<SERIALSTRING> vString;
    // Registration order across both tables: i >= 0 is field i, ~i is string i.
    std::vector<int32_t> vOrder;
    // Made from vField once it is complete: the bytes of the first i fields in the
    // image (vField.size() + 1 entries), and the moves of a whole field block with the
    // retired fields left out.
    std::vector<uint32_t> vImageBytes;
    std::vector<cFieldMove> vMove;
};

class cSerialRecord {
public:
    cSerialRecord();
    cSerialRecord(const cSerialRecord&) = default;
    cSerialRecord(cSerialRecord&&) noexcept = default;
    // Lets the source prepare and takes over the source's tables (offsets need no
    // rebasing); field values are copied by the derived assignments.
    cSerialRecord& operator=(const cSerialRecord& src);
    cSerialRecord& operator=(cSerialRecord&& src) noexcept {
        return *this = static_cast<const cSerialRecord&>(src);
    }
    virtual ~cSerialRecord() = default;

    // Called on the source of every record assignment; empty in every class.
    virtual void PrepareCopy(int32_t nVersion) const {}
    // The record image at g_nFileVersion, then the tables at g_nDataVersion again.
    // False when the file ends early or holds an impossible count or string; the
    // reason is kept (RecordReadError) and the fields already read keep their values.
    virtual bool Read(FILE* f);
    // The record image at g_nDataVersion. False when a write failed.
    virtual bool Write(FILE* f);

    // Selects the tables for a data version (RegisterFields of that version).
    void Register(int32_t nVersion) const {
        // Nearly every call finds the tables it selected last.
        if (m_pLayout->nVersion == nVersion && m_pLayout->pType == &typeid(*this)) return;
        RegisterLookUp(nVersion);
    }
    // The tables last selected.
    const cRecordLayout& Layout() const { return *m_pLayout; }

    // Reads the file (version word, then Read). False, the record unchanged, when it
    // cannot be opened; false with one report-log line naming the file when it is damaged.
    bool Load(const char* path);
    // Writes the file through a temporary file renamed over the target once every
    // write and the close succeeded (RecordFileOpenWrite: a link followed, or for the
    // player's own files only inside the game's folder; a device written in place);
    // false leaves the old file untouched.
    bool Save(const char* path, eWriteReach reach = eWriteReach::kWhereItLeads);
    // Every registered field set to zero bytes, every registered string to "".
    void Clear();
    // Copies every registered field and string from a record of the same class.
    void CopyFrom(const cSerialRecord& src);
    // Removes every carriage return from the registered strings (use right after Read).
    void StripCR();

    // Access to registered members through the tables (for tools that show records).
    void* FieldData(const SERIALFIELD& field);
    const void* FieldData(const SERIALFIELD& field) const;
    std::string& StringAt(const SERIALSTRING& entry);
    const std::string& StringAt(const SERIALSTRING& entry) const;

protected:
    // Builds the tables for a version: ClearTables, then the Add calls in file order.
    // Called through Register only, which keeps the result for the class and version.
    virtual void RegisterFields(int32_t nVersion) {}
    void ClearTables();
    void RegisterNoFields(int32_t nVersion) { ClearTables(); }

    template <class T>
    void AddByte(T* p, int32_t n, const char* name) {
        AddTyped(p, n, 1, name);
    }
    template <class T>
    void AddWord(T* p, int32_t n, const char* name) {
        AddTyped(p, n, 2, name);
    }
    template <class T>
    void AddDword(T* p, int32_t n, const char* name) {
        AddTyped(p, n, 4, name);
    }
    template <class T>
    void AddDouble(T* p, int32_t n, const char* name) {
        AddTyped(p, n, 8, name);
    }
    // n entries for the same string (every caller passes 1).
    void AddString(std::string* p, int32_t n, const char* name);

    bool ReadStrings(FILE* f);
    bool WriteStrings(FILE* f);
    // The base image framed by the normalisation hook: after reading, before writing.
    bool DefaultRead(FILE* f);
    bool DefaultWrite(FILE* f);
    virtual void Normalize() {}

private:
    template <class T>
    void AddTyped(T* p, int32_t n, int nSize, const char* name) {
        using E = std::remove_cv_t<std::remove_all_extents_t<T>>;
        eFieldKind kind = eFieldKind::Bytes;
        if constexpr (std::is_floating_point_v<E>) {
            kind = eFieldKind::Double;
        } else if constexpr (std::is_integral_v<E> && std::is_signed_v<E>) {
            kind = eFieldKind::Signed;
        } else if constexpr (std::is_integral_v<E>) {
            kind = eFieldKind::Unsigned;
        }
        // The retired scratch value is 4 bytes wide and may stand for narrower values.
        if constexpr (std::is_arithmetic_v<E>) {
            if (static_cast<const void*>(p) != &g_nRetiredField && static_cast<int>(sizeof(E)) != nSize) {
                AddWidthMismatch(name, static_cast<int>(sizeof(E)), nSize);
            }
        }
        AddField(static_cast<const void*>(p), n, nSize, kind, name);
    }
    void AddField(const void* p, int32_t n, int nSize, eFieldKind kind, const char* name);
    [[noreturn]] static void AddWidthMismatch(const char* name, int nMemberSize, int nSize);
    void RegisterLookUp(int32_t nVersion) const;

    mutable const cRecordLayout* m_pLayout;
};
