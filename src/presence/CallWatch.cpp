/*
 * Adapts CallRules to a busy source. It builds microphone and camera watches only where they can
 * work and feeds their changes into the rules with a monotonic timestamp. After each change it
 * sets busy and arms a single-shot timer for the moment the rules predict.
 */
#include "presence/CallWatch.h"

#include <QDeadlineTimer>

#include "presence/BusyTexts.h"
#include "presence/CameraWatch.h"
#include "presence/MicrophoneWatch.h"

namespace {
qint64 nowMs() {
    // A monotonic clock in milliseconds, as CallRules expects.
    return QDeadlineTimer::current().deadline();
}

QString nameFor(bool microphone, bool camera) {
    QStringList parts;
    if (microphone) {
        parts << BusyTexts::microphone();
    }
    if (camera) {
        parts << BusyTexts::camera();
    }
    return BusyTexts::call(parts);
}
}  // namespace

CallWatch::CallWatch(const QString& cameraFolder, QObject* parent)
    : BusySource(BusyReason::InCall, QString(), parent) {
    if (MicrophoneWatch::serverAvailable()) {
        microphone_ = new MicrophoneWatch(this);
    }
    camera_ = new CameraWatch(cameraFolder, this);
    if (!camera_->available()) {
        // An unusable camera watch is dropped at once, so available() and the name count only what
        // works.
        delete camera_;
        camera_ = nullptr;
    }
    // The name is set here, before start, because BusyMonitor reads names before starting sources.
    setName(nameFor(microphone_ != nullptr, camera_ != nullptr));
    nextChange_.setSingleShot(true);
    connect(&nextChange_, &QTimer::timeout, this, &CallWatch::update);
}

bool CallWatch::available() const {
    return microphone_ != nullptr || camera_ != nullptr;
}

void CallWatch::start() {
    if (microphone_ != nullptr) {
        connect(microphone_, &MicrophoneWatch::recordingChanged, this, [this] {
            rules_.setRecording(microphone_->recording(), nowMs());
            update();
        });
        microphone_->start();
    }
    if (camera_ != nullptr) {
        connect(camera_, &CameraWatch::cameraChanged, this,
                [this](const QString& device, bool open) {
                    rules_.setCameraOpen(device, open, nowMs());
                    update();
                });
        camera_->start();
    }
}

void CallWatch::update() {
    const qint64 now = nowMs();
    setBusy(rules_.inCall(now));
    if (const std::optional<qint64> next = rules_.nextChange(now)) {
        // The rules give only moments later than now, at most 10 s away; for example, a camera
        // closed at t makes the timer fire at t + 10000, where update finds the call over.
        nextChange_.start(int(*next - now));
    } else {
        nextChange_.stop();
    }
}
