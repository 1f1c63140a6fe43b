// platform/opaque_runs.cpp
#include "platform/opaque_runs.h"

#include <algorithm>
#include <cstring>

#include "platform/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Finds the stretches of non-key pixels in a picture once, then uses them to copy sprites without
// testing pixels again. The constructor scans each row into a shared list of column bounds and,
// where AVX-512BW is present and pixels take 2 or 4 bytes, also turns the runs into a bit mask.
// CopyKeyed takes the mask path when a mask exists, otherwise the run path for the pixel size.
// Both paths use offsets taken from the scanned picture, so they hold only while its size, layout
// and key pixels stay the same.
template <class T>
void FindRuns(const cPixelBuffer& picture, uint32_t key, std::vector<uint32_t>& rowStart,
              std::vector<int32_t>& bounds) {
    const int w = picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        // Counts runs, not numbers: each run puts two entries in bounds. With key 0, a first row
        // of 0 0 5 7 0 9 stores 2, 4, 5, 6, so the next row starts at run 2.
        rowStart.push_back(static_cast<uint32_t>(bounds.size() / 2));
        const uint8_t* row = picture.Row(y);
        int x = 0;
        while (x < w) {
            // The pixel is widened to 32 bits before the comparison, so a key with bits above the
            // pixel's size matches nothing and the whole row becomes one run.
            T v;
            while (x < w &&
                   (std::memcpy(&v, row + x * sizeof(T), sizeof(T)), static_cast<uint32_t>(v) == key))
                ++x;
            if (x == w) break;
            const int x0 = x;
            while (x < w &&
                   (std::memcpy(&v, row + x * sizeof(T), sizeof(T)), static_cast<uint32_t>(v) != key))
                ++x;
            bounds.push_back(x0);
            bounds.push_back(x);
        }
    }
    // One entry past the last row closes its range, so readers can use rowStart[y + 1] for every
    // row. A row of key pixels alone has two equal entries.
    rowStart.push_back(static_cast<uint32_t>(bounds.size() / 2));
}

}  // namespace

cOpaqueRuns::cOpaqueRuns(const cPixelBuffer& picture, uint32_t key) : m_dwKey(key) {
    std::vector<int32_t> bounds;
    m_RowStart.reserve(static_cast<size_t>(picture.Height()) + 1);
    switch (picture.Layout().BytesPerPixel()) {
        case 4:
            FindRuns<uint32_t>(picture, key, m_RowStart, bounds);
            break;
        case 2:
            FindRuns<uint16_t>(picture, key, m_RowStart, bounds);
            break;
        case 1:
            FindRuns<uint8_t>(picture, key, m_RowStart, bounds);
            break;
        default: {
            // Three-byte pixels: compared as the general copy reads them.
            const int w = picture.Width();
            for (int y = 0; y < picture.Height(); ++y) {
                m_RowStart.push_back(static_cast<uint32_t>(bounds.size() / 2));
                int x = 0;
                while (x < w) {
                    while (x < w && picture.Get(x, y) == key) ++x;
                    if (x == w) break;
                    const int x0 = x;
                    while (x < w && picture.Get(x, y) != key) ++x;
                    bounds.push_back(x0);
                    bounds.push_back(x);
                }
            }
            m_RowStart.push_back(static_cast<uint32_t>(bounds.size() / 2));
        }
    }
    m_Bounds = std::move(bounds);
    const int n = picture.Layout().BytesPerPixel();
    if (g_CpuFeatures.bAvx512Bw && (n == 2 || n == 4)) {
        // One bit a pixel rounded up to bytes, plus eight spare bytes: a width of 20 gives 3 + 8 =
        // 11. CopyMaskedRows loads eight bytes from the byte holding any column, and without the
        // spare ones the load in the last row would pass the end of the vector.
        m_nMaskStride = static_cast<size_t>(picture.Width() + 7) / 8 + 8;
        m_Mask.assign(m_nMaskStride * picture.Height(), 0);
        for (int y = 0; y < picture.Height(); ++y) {
            uint8_t* bits = m_Mask.data() + m_nMaskStride * y;
            // Column x is bit x & 7 of byte x >> 3, so the leftmost pixel is the lowest bit. That
            // is the order in which a little-endian load and the AVX-512 masks number the pixels.
            // Column 10, for example, is bit 2 of byte 1.
            for (uint32_t r = m_RowStart[y]; r < m_RowStart[y + 1]; ++r)
                for (int x = m_Bounds[2 * r]; x < m_Bounds[2 * r + 1]; ++x) bits[x >> 3] |= 1 << (x & 7);
        }
    }
}

namespace {

// The row loop is also built for AVX2, chosen when the program loads; not under
// ThreadSanitizer, whose run-time is not ready when the choice is made, nor by clang,
// which makes no clones of a template (the fuzz targets' build).
#if defined(__SANITIZE_THREAD__) || defined(__clang__)
#define OPAQUE_RUNS_CLONES
#else
#define OPAQUE_RUNS_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// The rows of a keyed copy with N-byte pixels. d and p point at the target and source
// pixels of the rectangle's left edge; when the rectangle spans the picture's width
// no run needs cutting.
template <size_t N, bool bWhole>
OPAQUE_RUNS_CLONES void CopyRunRows(const int32_t* bounds, const uint32_t* rowStart, int nRows, uint8_t* d,
                                    ptrdiff_t dPitch, const uint8_t* p, ptrdiff_t pPitch, int32_t left,
                                    int32_t right) {
    for (int row = 0; row < nRows; ++row, d += dPitch, p += pPitch) {
        // rowStart counts runs while bounds holds two numbers for each, hence the doubling.
        const int32_t* run = bounds + 2 * static_cast<size_t>(rowStart[row]);
        const int32_t* end = bounds + 2 * static_cast<size_t>(rowStart[row + 1]);
        if constexpr (bWhole) {
            for (; run != end; run += 2) {
                CopyRunBytes(d + static_cast<size_t>(run[0]) * N, p + static_cast<size_t>(run[0]) * N,
                             static_cast<size_t>(run[1] - run[0]) * N);
            }
        } else {
            // A sheet's row holds the runs of many sprites: the first one that reaches
            // the rectangle is searched for.
            if (end - run > 16) {
                // Reached only with more than eight runs in the row; for fewer, the loop below
                // passes over the early ones itself.
                size_t lo = 0, hi = static_cast<size_t>(end - run) / 2;
                while (lo < hi) {
                    const size_t mid = (lo + hi) / 2;
                    // Runs are in column order and do not overlap, so their ends rise too. The
                    // search finds the first run whose end lies beyond left: with runs [2,4),
                    // [5,6), [9,12) and left 6, it settles on [9,12), as an end equal to left
                    // leaves nothing to copy.
                    if (run[2 * mid + 1] <= left) {
                        lo = mid + 1;
                    } else {
                        hi = mid;
                    }
                }
                run += 2 * lo;
            }
            for (; run != end && run[0] < right; run += 2) {
                // Cuts the run to the rectangle: run [5,20) with left 8 and right 16 becomes
                // [8,16).
                const int32_t x0 = std::max(run[0], left), x1 = std::min(run[1], right);
                // Without the search above, runs that end before the rectangle still arrive here;
                // their cut form is empty or reversed, and its length would wrap to a huge size_t.
                if (x0 >= x1) continue;
                // d and p already point at column left, so the offset is taken from there and not
                // from column 0.
                CopyRunBytes(d + static_cast<size_t>(x0 - left) * N, p + static_cast<size_t>(x0 - left) * N,
                             static_cast<size_t>(x1 - x0) * N);
            }
        }
    }
}

// Picks the row loop once for the whole copy. The uncut form adds run[0] straight to d and p,
// which is right only because left is 0 there.
template <size_t N>
void CopyRunRows(const int32_t* bounds, const uint32_t* rowStart, int nRows, uint8_t* d, ptrdiff_t dPitch,
                 const uint8_t* p, ptrdiff_t pPitch, int32_t left, int32_t right, int32_t width) {
    if (left == 0 && right == width) {
        CopyRunRows<N, true>(bounds, rowStart, nRows, d, dPitch, p, pPitch, left, right);
    } else {
        CopyRunRows<N, false>(bounds, rowStart, nRows, d, dPitch, p, pPitch, left, right);
    }
}

#ifdef PLAYER_X86
// With AVX-512 a keyed copy moves a register of pixels at a time (16 of 4 bytes, 32 of
// 2), the register's mask read from the picture's bits: key pixels, and pixels past
// the rectangle, are neither read nor written. A rectangle whose left edge starts a
// byte of bits (every whole sprite) reads its masks without shifting.
template <size_t N, bool bAligned>
__attribute__((target("avx512f,avx512bw"))) void CopyMaskedRows(const uint8_t* mask, size_t maskStride,
                                                                int nRows, uint8_t* d, ptrdiff_t dPitch,
                                                                const uint8_t* p, ptrdiff_t pPitch,
                                                                int32_t left, int32_t right) {
    // Pixels in one 64-byte register. Being 16 or 32, it keeps x a multiple of 8 on every step
    // when left is one, which the aligned form relies on.
    constexpr int kStep = 64 / N;
    for (int row = 0; row < nRows; ++row, d += dPitch, p += pPitch, mask += maskStride) {
        for (int32_t x = left; x < right; x += kStep) {
            uint64_t word;
            std::memcpy(&word, mask + (x >> 3), 8);
            // Brings the bit of column x down to bit 0. The shift is at most 7, so at least 57 of
            // the 64 bits remain, more than the 32 a step can need.
            uint64_t bits = (bAligned ? word : word >> (x & 7)) & ((uint64_t{1} << kStep) - 1);
            // Drops the pixels past the right edge. With 4-byte pixels, left 0 and right 20, the
            // second step starts at 16 and keeps the lowest 4 bits.
            if (right - x < kStep) bits &= (uint64_t{1} << (right - x)) - 1;
            if (bits == 0) continue;
            const size_t at = static_cast<size_t>(x - left) * N;
            if constexpr (N == 4) {
                const __mmask16 m = static_cast<__mmask16>(bits);
                // The load is masked as well as the store: lanes whose bit is clear are not
                // accessed, so a register reaching past the end of a row's memory does not fault.
                _mm512_mask_storeu_epi32(d + at, m, _mm512_maskz_loadu_epi32(m, p + at));
            } else {
                const __mmask32 m = static_cast<__mmask32>(bits);
                _mm512_mask_storeu_epi16(d + at, m, _mm512_maskz_loadu_epi16(m, p + at));
            }
        }
    }
}
#endif

}  // namespace

void cOpaqueRuns::CopyKeyed(cPixelBuffer& target, int x, int y, const cPixelBuffer& picture,
                            const RECT& s) const {
    const int n = picture.Layout().BytesPerPixel();
    const int nRows = s.bottom - s.top;
    // Both pointers start at the rectangle's corner, not at the row's first pixel; the row loops
    // subtract left from the columns to match.
    uint8_t* d = target.Row(y) + static_cast<size_t>(x) * n;
    const uint8_t* p = picture.Row(s.top) + static_cast<size_t>(s.left) * n;
    const int32_t* bounds = m_Bounds.data();
    // Moves to the rectangle's first row; the entries still count from the start of the whole run
    // list, so bounds is not moved.
    const uint32_t* rowStart = m_RowStart.data() + s.top;
    const ptrdiff_t dPitch = target.Pitch(), pPitch = picture.Pitch();
    const int32_t w = picture.Width();
#ifdef PLAYER_X86
    // Empty without AVX-512BW and for 1- and 3-byte pixels, which go on to the runs below.
    if (!m_Mask.empty()) {
        const uint8_t* mask = m_Mask.data() + m_nMaskStride * s.top;
        const bool bAligned = s.left % 8 == 0;
        if (n == 4 && bAligned)
            CopyMaskedRows<4, true>(mask, m_nMaskStride, nRows, d, dPitch, p, pPitch, s.left, s.right);
        else if (n == 4)
            CopyMaskedRows<4, false>(mask, m_nMaskStride, nRows, d, dPitch, p, pPitch, s.left, s.right);
        else if (bAligned)
            CopyMaskedRows<2, true>(mask, m_nMaskStride, nRows, d, dPitch, p, pPitch, s.left, s.right);
        else
            CopyMaskedRows<2, false>(mask, m_nMaskStride, nRows, d, dPitch, p, pPitch, s.left, s.right);
        return;
    }
#endif
    switch (n) {
        case 4:
            CopyRunRows<4>(bounds, rowStart, nRows, d, dPitch, p, pPitch, s.left, s.right, w);
            break;
        case 2:
            CopyRunRows<2>(bounds, rowStart, nRows, d, dPitch, p, pPitch, s.left, s.right, w);
            break;
        case 1:
            CopyRunRows<1>(bounds, rowStart, nRows, d, dPitch, p, pPitch, s.left, s.right, w);
            break;
        default:
            CopyRunRows<3>(bounds, rowStart, nRows, d, dPitch, p, pPitch, s.left, s.right, w);
            break;
    }
}
