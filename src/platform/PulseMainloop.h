#pragma once

#include <QObject>

struct pa_mainloop_api;

// libpulse's main loop interface served by Qt's event loop on this thread:
// the sound server's socket is one more socket notifier, its timeouts are
// single-shot timers. No thread of its own and no wake-up while nothing
// happens. The events libpulse made and did not free go with the loop.
class PulseMainloop final : public QObject {
    Q_OBJECT
public:
    explicit PulseMainloop(QObject* parent = nullptr);
    ~PulseMainloop() override;

    pa_mainloop_api* api();

private:
    struct Api;
    Api* api_;
};
