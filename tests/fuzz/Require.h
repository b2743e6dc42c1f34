#pragma once

#include <cstdlib>

// A fuzz target's invariant: breaking it is a finding, so it aborts.
inline void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}
