// tests/objects/session_table.h
// For the drawing tests of game objects: a system surface table and four sword
// surfaces installed into a running graphics session, released before the session
// ends, and sheets of one coloured rectangle to load into them.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/library_core.h"
#include "graphics/surface.h"
#include "objects/shot.h"

class SessionTable {
public:
    SessionTable() {
        g_lpSurfaceTable = m_Table;
        g_nSurfaceTableCount = 71;
        g_SwordSurfaces.assign(4, DDSURFACEDATA{});
    }
    ~SessionTable() {
        for (auto& s : m_Table) DDReleaseSurface(&s);
        DDReleaseSurfaceVector(g_SwordSurfaces);
        g_SwordSurfaces.clear();
        g_lpSurfaceTable = nullptr;
        g_nSurfaceTableCount = 0;
    }
    SessionTable(const SessionTable&) = delete;
    SessionTable& operator=(const SessionTable&) = delete;
    DDSURFACEDATA* Slot(int n) { return &m_Table[n]; }

private:
    DDSURFACEDATA m_Table[71]{};
};

// w x h sheet indices: colour c inside the rectangle, colour other outside.
inline std::vector<uint32_t> Sheet(int w, int h, int x0, int y0, int x1, int y1, uint32_t c, uint32_t other) {
    std::vector<uint32_t> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) v.push_back(x >= x0 && x < x1 && y >= y0 && y < y1 ? c : other);
    return v;
}
