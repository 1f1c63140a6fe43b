// objects/value_place.h
// A stored value of one of the widths that statuses, variables and command
// parameters have (a signed byte, a short or an int): read sign-extended, written
// truncated to its width.
#pragma once

#include <cstdint>

struct cValuePlace {
    int32_t Read() const {
        switch (nBytes) {
            case 1:
                return *static_cast<const int8_t*>(p);
            case 2:
                return *static_cast<const int16_t*>(p);
            case 4:
                return *static_cast<const int32_t*>(p);
            default:
                return 0;
        }
    }
    void Write(int32_t v) const {
        switch (nBytes) {
            case 1:
                *static_cast<int8_t*>(p) = static_cast<int8_t>(v);
                break;
            case 2:
                *static_cast<int16_t*>(p) = static_cast<int16_t>(v);
                break;
            case 4:
                *static_cast<int32_t*>(p) = v;
                break;
            default:
                break;
        }
    }

    void* p = nullptr;
    int32_t nBytes = 0;  // 1, 2 or 4; 0 for no place
};
