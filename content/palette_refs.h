// content/palette_refs.h
// Palette references as the definitions use them: the list that a mode or kind byte
// (1 common palette, 2 stage palette) selects, the check that clears a reference
// past its list, and the inheritance rule shared by blocks, characters and items.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "content/palette.h"
#include "content/record_context.h"
#include "content/record_list.h"

template <class T>
std::vector<T>& PaletteListOf(cPalette& palette);
template <>
inline std::vector<cBlockDef>& PaletteListOf<cBlockDef>(cPalette& palette) {
    return palette.m_vBlock;
}
template <>
inline std::vector<cCharaDef>& PaletteListOf<cCharaDef>(cPalette& palette) {
    return palette.m_vChara;
}
template <>
inline std::vector<cItemDef>& PaletteListOf<cItemDef>(cPalette& palette) {
    return palette.m_vItem;
}

// The list of class T in the palette a reference names: 1 the common palette, 2 the
// stage palette; null for any other value.
template <class T>
std::vector<T>* ReferencedPaletteList(int nSource) {
    if (nSource == 1) return &PaletteListOf<T>(RecordCommonPalette());
    if (nSource == 2) return &PaletteListOf<T>(StagePalette());
    return nullptr;
}

// Stored indices are compared as unsigned after sign extension, so a negative index
// lies outside every list.
inline bool IndexOutside(int32_t nIndex, size_t nLength) {
    return nIndex < 0 || static_cast<size_t>(nIndex) >= nLength;
}

// Clears source and index (both to 0) when the source is 1 or 2 and the index lies
// outside that palette's list of class T; other sources are left as they are.
template <class T>
void ClearPaletteRefOutside(uint8_t& bySource, int16_t& nIndex) {
    const std::vector<T>* pList = ReferencedPaletteList<T>(bySource);
    if (pList && IndexOutside(nIndex, ListLengthAsRead(*pList))) {
        bySource = 0;
        nIndex = 0;
    }
}

// One property group of an inheritance table: copies the group's members.
template <class T>
using tInheritCopy = void (*)(T& dst, const T& src);

// The inheritance rule: nothing for index 0 or mode 0 or an unknown mode; an index
// past the referenced list clears the mode (the index stays); otherwise every
// switched-on group, in increasing order. Switches beyond the table are not acted on.
template <class T, size_t N>
void ApplyPaletteInheritance(T& def, const std::array<tInheritCopy<T>, N>& table) {
    if (def.m_nInheritIndex == 0 || def.m_byInheritMode == 0) return;
    const std::vector<T>* pList = ReferencedPaletteList<T>(def.m_byInheritMode);
    if (!pList) return;
    if (IndexOutside(def.m_nInheritIndex, ListLengthAsRead(*pList))) {
        def.m_byInheritMode = 0;
        return;
    }
    // An entry after the one being read is still its list's default element.
    const T& src = ListEntryAsRead(*pList, static_cast<size_t>(def.m_nInheritIndex));
    // An entry naming itself would copy onto itself: nothing changes.
    if (&src == &def) return;
    const size_t nGroups = std::min(def.m_vInheritSwitch.size(), N);
    for (size_t i = 0; i < nGroups; ++i) {
        if (def.m_vInheritSwitch[i] != 0) table[i](def, src);
    }
}

// The groups that blocks, characters and items hold alike.
template <class T>
void InheritName(T& dst, const T& src) {
    dst.m_strName = src.m_strName;
}
template <class T>
void InheritConditions(T& dst, const T& src) {
    dst.m_vCondition = src.m_vCondition;
    dst.m_byConditionMode = src.m_byConditionMode;
    dst.m_bConditionLatch = src.m_bConditionLatch;
}
template <class T>
void InheritGraphic(T& dst, const T& src) {
    dst.m_byGraphicKind = src.m_byGraphicKind;
    dst.m_nGraphic = src.m_nGraphic;
    dst.m_nGraphicFrame = src.m_nGraphicFrame;
}

// The placement column and row stored after a definition's record image.
bool ReadColumnRow(FILE* f, int16_t& nColumn, int16_t& nRow);
bool WriteColumnRow(FILE* f, int16_t nColumn, int16_t nRow);

// Reads the inherit switch vector: an int32 count bounded by the bytes left, the
// vector resized to exactly that count, then one byte per switch.
bool ReadInheritSwitches(FILE* f, std::vector<uint8_t>& vSwitch);
bool WriteInheritSwitches(FILE* f, const std::vector<uint8_t>& vSwitch);

// The shot sheet gained a graphic at its head in version 219: older shot graphics
// move up by one, kept within the sheet's 120 graphics.
void UpgradeShotGraphic(uint8_t byGraphicKind, int16_t& nGraphic);
