// Fuzz target for the JSON the program keeps in its settings: the upload queue
// and the do-not-disturb list. Whatever the bytes, decoding ends, keeps only
// complete records, and what it keeps survives a write and a read unchanged.
#include <cstdint>
#include <cstdlib>

#include "Require.h"
#include "sync/EventQueue.h"
#include "timer/DNDPeriod.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const EventQueue::Decoded queue = EventQueue::decode(bytes);
    const EventQueue::Decoded again = EventQueue::decode(SedentaryEvent::encodeList(queue.events));
    require(again.whole);
    require(again.events == queue.events);
    // Whatever the strict reader of a whole list keeps, this one keeps too.
    if (const auto strict = SedentaryEvent::decodeList(bytes)) {
        require(queue.whole && queue.events == *strict);
    }

    if (const auto periods = DNDPeriod::decodeList(bytes)) {
        const auto reread = DNDPeriod::decodeList(DNDPeriod::encodeList(*periods));
        require(reread && *reread == *periods);
        for (const DNDPeriod& period : *periods) {
            for (int weekday = 1; weekday <= 7; ++weekday) {
                period.contains(weekday, 23, 59);
            }
            require(!period.displayText().isEmpty());
        }
    }
    return 0;
}
