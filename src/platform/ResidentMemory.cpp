/*
 * Asks glibc to return free heap pages from all arenas to the system.
 */
#include "platform/ResidentMemory.h"

#include <malloc.h>

namespace ResidentMemory {

void returnFreeHeap() {
    malloc_trim(0);
}

}  // namespace ResidentMemory
