#include "platform/PulseMainloop.h"

#include <pulse/mainloop-api.h>
#include <pulse/timeval.h>

#include <QSocketNotifier>
#include <QTimer>

#include <sys/time.h>
#include <time.h>

#include <algorithm>
#include <limits>

namespace {
// libpulse marks a time given on the monotonic clock with this bit of
// tv_usec (its other times are on the wall clock); every main loop that
// serves it reads the bit so.
constexpr suseconds_t monotonicBit = suseconds_t(1) << 30;

PulseMainloop* loopOf(pa_mainloop_api* api) {
    return static_cast<PulseMainloop*>(api->userdata);
}

// Milliseconds from now until `tv`, on whichever clock it was given.
int millisecondsUntil(const timeval& tv) {
    timeval when = tv;
    const bool monotonic = (when.tv_usec & monotonicBit) != 0;
    when.tv_usec &= ~monotonicBit;
    timespec now{};
    clock_gettime(monotonic ? CLOCK_MONOTONIC : CLOCK_REALTIME, &now);
    const qint64 nowUs = qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    const qint64 thenUs = qint64(when.tv_sec) * 1000000 + when.tv_usec;
    const qint64 ms = (thenUs - nowUs + 999) / 1000;
    return int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max()));
}
}  // namespace

// libpulse frees its events from inside their own callbacks: a freed event
// only goes quiet at once and is deleted by the event loop afterwards.
struct pa_io_event : QObject {
    pa_mainloop_api* api = nullptr;
    int fd = -1;
    pa_io_event_cb_t callback = nullptr;
    pa_io_event_destroy_cb_t destroy = nullptr;
    void* userdata = nullptr;
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;

    void enable(pa_io_event_flags_t events) {
        watch(read, QSocketNotifier::Read, (events & PA_IO_EVENT_INPUT) != 0, PA_IO_EVENT_INPUT);
        watch(write, QSocketNotifier::Write, (events & PA_IO_EVENT_OUTPUT) != 0,
              PA_IO_EVENT_OUTPUT);
    }
    void watch(QSocketNotifier*& notifier, QSocketNotifier::Type type, bool on,
               pa_io_event_flags_t flag) {
        if (notifier == nullptr && on) {
            notifier = new QSocketNotifier(fd, type, this);
            QObject::connect(notifier, &QSocketNotifier::activated, this,
                             [this, flag] { callback(api, this, fd, flag, userdata); });
        }
        if (notifier != nullptr) {
            notifier->setEnabled(on);
        }
    }
};

struct pa_time_event : QObject {
    pa_mainloop_api* api = nullptr;
    pa_time_event_cb_t callback = nullptr;
    pa_time_event_destroy_cb_t destroy = nullptr;
    void* userdata = nullptr;
    timeval when{};
    QTimer timer;

    void restart(const timeval* tv) {
        if (tv == nullptr) {
            timer.stop();
            return;
        }
        when = *tv;
        timer.start(millisecondsUntil(when));
    }
};

struct pa_defer_event : QObject {
    pa_mainloop_api* api = nullptr;
    pa_defer_event_cb_t callback = nullptr;
    pa_defer_event_destroy_cb_t destroy = nullptr;
    void* userdata = nullptr;
    // An enabled deferred event runs on every pass of the loop until it is
    // turned off, as libpulse expects.
    QTimer timer;
};

struct PulseMainloop::Api : pa_mainloop_api {};

namespace {
template <typename Event>
void retire(Event* e) {
    if (e->destroy != nullptr) {
        e->destroy(e->api, e, e->userdata);
        e->destroy = nullptr;
    }
    e->deleteLater();
}

pa_io_event* ioNew(pa_mainloop_api* api, int fd, pa_io_event_flags_t events, pa_io_event_cb_t cb,
                   void* userdata) {
    auto* e = new pa_io_event;
    e->setParent(loopOf(api));
    e->api = api;
    e->fd = fd;
    e->callback = cb;
    e->userdata = userdata;
    e->enable(events);
    return e;
}

void ioFree(pa_io_event* e) {
    e->enable(PA_IO_EVENT_NULL);
    retire(e);
}

pa_time_event* timeNew(pa_mainloop_api* api, const timeval* tv, pa_time_event_cb_t cb,
                       void* userdata) {
    auto* e = new pa_time_event;
    e->setParent(loopOf(api));
    e->api = api;
    e->callback = cb;
    e->userdata = userdata;
    e->timer.setSingleShot(true);
    QObject::connect(&e->timer, &QTimer::timeout, e,
                     [e] { e->callback(e->api, e, &e->when, e->userdata); });
    e->restart(tv);
    return e;
}

void timeFree(pa_time_event* e) {
    e->timer.stop();
    retire(e);
}

pa_defer_event* deferNew(pa_mainloop_api* api, pa_defer_event_cb_t cb, void* userdata) {
    auto* e = new pa_defer_event;
    e->setParent(loopOf(api));
    e->api = api;
    e->callback = cb;
    e->userdata = userdata;
    e->timer.setInterval(0);
    QObject::connect(&e->timer, &QTimer::timeout, e, [e] { e->callback(e->api, e, e->userdata); });
    e->timer.start();
    return e;
}

void deferEnable(pa_defer_event* e, int on) {
    if (on != 0) {
        e->timer.start();
    } else {
        e->timer.stop();
    }
}

void deferFree(pa_defer_event* e) {
    e->timer.stop();
    retire(e);
}
}  // namespace

PulseMainloop::PulseMainloop(QObject* parent) : QObject(parent), api_(new Api{}) {
    api_->userdata = this;
    api_->io_new = ioNew;
    api_->io_enable = [](pa_io_event* e, pa_io_event_flags_t events) { e->enable(events); };
    api_->io_free = ioFree;
    api_->io_set_destroy = [](pa_io_event* e, pa_io_event_destroy_cb_t cb) { e->destroy = cb; };
    api_->time_new = timeNew;
    api_->time_restart = [](pa_time_event* e, const timeval* tv) { e->restart(tv); };
    api_->time_free = timeFree;
    api_->time_set_destroy = [](pa_time_event* e, pa_time_event_destroy_cb_t cb) {
        e->destroy = cb;
    };
    api_->defer_new = deferNew;
    api_->defer_enable = deferEnable;
    api_->defer_free = deferFree;
    api_->defer_set_destroy = [](pa_defer_event* e, pa_defer_event_destroy_cb_t cb) {
        e->destroy = cb;
    };
    // Nothing runs this loop but Qt's: there is nothing of ours to quit.
    api_->quit = [](pa_mainloop_api*, int) {};
}

PulseMainloop::~PulseMainloop() {
    // Whatever libpulse still holds is freed by it first (its owners unref
    // their contexts before the loop goes); the rest goes with this object.
    delete api_;
}

pa_mainloop_api* PulseMainloop::api() {
    return api_;
}
