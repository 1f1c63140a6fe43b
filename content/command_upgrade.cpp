// content/command_upgrade.cpp
// The upgrades of commands stored by older data versions, one step per change of the
// command vocabulary, run in order on the types and parameters just read. System
// commands share the steps through their character numbers (system kind k from 2 on
// is character kind k + 15); the steps written for character kinds alone skip them.
#include <algorithm>
#include <initializer_list>

#include "content/command_def.h"

namespace {

// A parameter the vector does not have reads 0; writing one grows the vector, and the
// normalisation that follows brings it to the kind's count.
class cParams {
public:
    explicit cParams(std::vector<int32_t>& v) : m_v(v) {}
    int32_t operator[](size_t k) const { return k < m_v.size() ? m_v[k] : 0; }
    void Set(size_t k, int32_t value) {
        if (k >= m_v.size()) m_v.resize(k + 1, 0);
        m_v[k] = value;
    }
    void Resize(size_t n) { m_v.resize(n, 0); }
    // Entries k to n-2 move up one place (the last is lost, the count stays).
    void Insert(size_t k, int32_t value) {
        if (k >= m_v.size()) return Set(k, value);
        std::move_backward(m_v.begin() + static_cast<std::ptrdiff_t>(k), m_v.end() - 1, m_v.end());
        m_v[k] = value;
    }

private:
    std::vector<int32_t>& m_v;
};

// Character statuses were inserted twice; status operations whose own status index
// (p4, or p13 of the right-hand side) lies at or after the insertion move up.
void ShiftStatusIndex(cParams& p, int32_t nFrom) {
    if (p[0] == 0 && p[3] != 2 && p[4] >= nFrom) p.Set(4, p[4] + 1);
    if (p[6] == 2 && p[12] != 2 && p[13] >= nFrom) p.Set(13, p[13] + 1);
}

}  // namespace

void UpgradeCommand(cCommandDef& c, int32_t v) {
    if (v >= DATA_VERSION) return;
    const bool bChara = !c.m_bSystemCommand;
    auto kind = [&c]() -> int32_t { return c.m_bSystemCommand ? c.m_byType + 15 : c.m_byType; };
    cParams p(c.m_vParam);
    int32_t t = kind();

    if (v < 145 && t == 17) p.Resize(9);
    if (v < 166 && t == 35) {
        p.Resize(2);
        p.Set(1, 1);
    }
    if (v < 168 && t == 22) ShiftStatusIndex(p, 10);
    if (v < 189 && t == 21) {
        p.Resize(15);
        p.Insert(2, 0);
    }
    if (v < 194 && t == 31) {
        p.Resize(15);
        p.Insert(6, 1);
    }
    if (v < 195 && (t == 29 || t == 30)) {
        p.Resize(3);
        p.Insert(1, 0);
    }
    if (v < 203) {
        if (bChara && (t == 14 || t == 15)) p.Resize(0);
        if (bChara && t == 16) p.Resize(3);
        if (t == 22) ShiftStatusIndex(p, 5);
    }
    if (v < 210 && t == 23 && p[0] != 2 && p[1] >= 6) p.Set(1, p[1] + 1);
    if (v < 219 && t == 25 && p[0] == 3) p.Set(1, std::min(p[1] + 1, 119));
    if (v < 220 && bChara && t == 11 && c.m_spShot) {
        c.m_spShot->m_nGraphic = static_cast<int16_t>(std::min(c.m_spShot->m_nGraphic + 1, 119));
    }
    if (v < 514 && bChara && t == 5 && c.m_spMove) {
        c.m_spMove->m_nAngle = 0;
        c.m_spMove->m_nAngleInc = 0;
        c.m_spMove->m_bMirrorAngle = 1;
    }
    if (v < 545) {
        if (t == 19) {
            p.Resize(18);
            p.Set(10, 1);
        }
        if (t == 31) {
            p.Resize(15);
            p.Set(11, 0);
        }
    }
    if (v < 546 && t == 19) p.Set(10, (p[0] == 0 || p[0] == 7) ? 1 : 0);
    if (v < 547) {
        if (t == 19) {
            p.Resize(18);
            p.Set(11, 0);
            p.Set(12, 0);
            p.Set(13, 0);
            p.Set(14, 1);
            p.Set(15, 0);
        }
        if (t == 31) {
            p.Resize(15);
            p.Set(12, 0);
            p.Set(13, 0);
        }
    }
    if (v < 556 && t == 19) {
        p.Resize(18);
        p.Set(16, 1);
    }
    if (v < 722 && t == 17 && p[0] >= 2) p.Set(0, p[0] + 1);
    if (v < 723) {
        if (t == 19) {
            p.Resize(18);
            p.Set(17, 0);
        }
        if (t == 31) {
            p.Resize(15);
            p.Set(14, 0);
        }
    }
    if (v < 726 && t == 37) {
        p.Resize(5);
        p.Set(0, 11);
    }
    if (v < 727 && t == 37 && p[0] == 11) {
        for (int32_t k : {2, 3, 4, 14, 15, 16, 17}) {
            if (p[1] >= k) p.Set(1, p[1] + 1);
        }
    }
    if (v < 734) {
        // A kind was inserted at 24; the arrange command names kinds in its p0.
        if (t >= 24) {
            c.m_byType = static_cast<int8_t>(c.m_byType + 1);
            t = kind();
        }
        if (t == 38 && p[0] >= 24) p.Set(0, p[0] + 1);
    }
    if (v < 747 && t == 21) {
        p.Resize(15);
        p.Set(10, 0);
        p.Set(11, 1);
        p.Set(14, 0);
    }
}
