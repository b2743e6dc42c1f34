/*
 * Reports through recordingChanged whether some other program has a live recording stream on the
 * PulseAudio-style sound server, using a libpulse context driven by PulseMainloop. Once the
 * context is ready it subscribes to source and source-output events, and each event calls refresh.
 * A refresh is a chain of two listings: first the sources, to learn which are monitors of an
 * output, then the source outputs, counting each that is uncorked, not on a monitor, not a level
 * meter and not from this process. listing_ and listAgain_ keep one chain in flight and fold
 * events that arrive meanwhile into one more chain. A lost connection is dropped on a zero-delay
 * timer, recording is reset to false, and a reconnect is tried after growing delays before a
 * console line gives up.
 */
#include "presence/MicrophoneWatch.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>

#include <QFileInfo>
#include <QString>

#include <unistd.h>

#include <cstring>

#include "platform/Console.h"
#include "platform/PulseMainloop.h"
#include "presence/BusyTexts.h"

namespace {
// A server that went away is asked again after 2, 4 and 6 s (a restart, or
// a socket-activated one starting), then left alone.
constexpr int kConnectTries = 3;
// The delay is this step times the failure count: 2000, 4000 and 6000 ms for failures 1 to 3.
constexpr int kReconnectStepMs = 2000;

// Either marker is enough; resample_method may be null and is checked before comparing.
bool isLevelMeter(const pa_source_output_info* info) {
    // PulseAudio shows a peak-detect stream by its resampler; PipeWire's
    // PulseAudio server by the property it gives such streams.
    if (info->resample_method != nullptr && std::strcmp(info->resample_method, "peaks") == 0) {
        return true;
    }
    const char* peaks = pa_proplist_gets(info->proplist, "resample.peaks");
    return peaks != nullptr && std::strcmp(peaks, "true") == 0;
}

// Compares the stream's process-id property, as text, with this process's id in decimal; a stream
// with no such property is not ours and can count.
bool isOurs(const pa_source_output_info* info) {
    const char* pid = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
    return pid != nullptr && QByteArray(pid) == QByteArray::number(qint64(getpid()));
}
}  // namespace

MicrophoneWatch::MicrophoneWatch(QObject* parent)
    : QObject(parent), loop_(new PulseMainloop(this)) {
    // One attempt per failure: onLost starts it again, with a longer delay, when an attempt fails.
    reconnect_.setSingleShot(true);
    connect(&reconnect_, &QTimer::timeout, this, &MicrophoneWatch::connectToServer);
}

MicrophoneWatch::~MicrophoneWatch() {
    // Clears the callbacks before the object goes, so libpulse cannot call back into it.
    dropContext();
}

bool MicrophoneWatch::serverAvailable() {
    // A named server is taken as present without being checked; otherwise one of the two native
    // sockets must exist.
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        return true;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/pulse/native"))) ||
           QFileInfo::exists(QStringLiteral("/run/pulse/native"));
}

void MicrophoneWatch::start() {
    connectToServer();
}

void MicrophoneWatch::connectToServer() {
    // Any previous context goes first, so a timer-driven retry always starts from a fresh one.
    dropContext();
    context_ = pa_context_new(loop_->api(), "Vorbel");
    if (context_ == nullptr) {
        // With no context, no retry is scheduled: nothing more happens.
        return;
    }
    pa_context_set_state_callback(
        context_, [](pa_context*, void* self) { static_cast<MicrophoneWatch*>(self)->onState(); },
        this);
    // Never start a sound server: only one the session already has counts.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        // A connect that fails at once takes the same path as a later failure, so it counts
        // towards the retries.
        onLost();
    }
}

void MicrophoneWatch::dropContext() {
    if (context_ == nullptr) {
        return;
    }
    // Callbacks are cleared before the disconnect so no callback runs on a context being torn
    // down.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
    // A listing left unfinished on the old context must not block the first refresh on a new one.
    listing_ = false;
    listAgain_ = false;
}

void MicrophoneWatch::onState() {
    switch (pa_context_get_state(context_)) {
        case PA_CONTEXT_READY: {
            // A connection that works again gets the full three retries after its next loss.
            failedConnects_ = 0;
            // Every event in the mask triggers a full refresh; the event's type and index are
            // ignored.
            pa_context_set_subscribe_callback(
                context_,
                [](pa_context*, pa_subscription_event_type_t, uint32_t, void* self) {
                    static_cast<MicrophoneWatch*>(self)->refresh();
                },
                this);
            pa_operation* op =
                pa_context_subscribe(context_,
                                     pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE |
                                                            PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT),
                                     nullptr, nullptr);
            if (op != nullptr) {
                pa_operation_unref(op);
            }
            // The subscription only reports changes, so the streams already there are listed now.
            refresh();
            return;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            onLost();
            return;
        // Connecting and authorising states need nothing.
        default:
            return;
    }
}

void MicrophoneWatch::onLost() {
    // FAILED, TERMINATED or a failed connect may all arrive for one loss; only the first schedules
    // the deferred drop.
    if (losing_) {
        return;
    }
    losing_ = true;
    // Called from inside libpulse: let go of the context afterwards.
    QTimer::singleShot(0, this, [this] {
        losing_ = false;
        dropContext();
        setRecording(false);
        // First loss: count 1, retry in 2000 ms; second: 4000 ms; third: 6000 ms; fourth: 4
        // exceeds 3, so the console line is written and no timer starts.
        if (++failedConnects_ <= kConnectTries) {
            reconnect_.start(kReconnectStepMs * failedConnects_);
        } else {
            consoleLine(BusyTexts::microphoneLost());
        }
    });
}

void MicrophoneWatch::refresh() {
    if (context_ == nullptr || pa_context_get_state(context_) != PA_CONTEXT_READY) {
        return;
    }
    if (listing_) {
        // The event is remembered; onSourceOutput starts one more listing when the current one
        // ends.
        listAgain_ = true;
        return;
    }
    listing_ = true;
    // Rebuilt on every listing, as source indices change when devices come and go.
    monitors_.clear();
    pa_operation* op = pa_context_get_source_info_list(
        context_,
        [](pa_context*, const pa_source_info* info, int eol, void* self) {
            static_cast<MicrophoneWatch*>(self)->onSource(info, eol);
        },
        this);
    if (op == nullptr) {
        // With no operation, nothing will end this listing, so the flag is cleared here to let
        // later events start one.
        listing_ = false;
        return;
    }
    pa_operation_unref(op);
}

void MicrophoneWatch::onSource(const pa_source_info* info, int eol) {
    // eol 0 is one entry, a positive eol the end of the list, a negative one an error.
    if (eol == 0) {
        // A valid monitor_of_sink marks this source as the monitor of an output.
        if (info->monitor_of_sink != PA_INVALID_INDEX) {
            monitors_.insert(info->index);
        }
        return;
    }
    pa_operation* op = nullptr;
    if (eol > 0) {
        // Reset just before the output listing so the OR in onSourceOutput starts from false.
        sawRecording_ = false;
        op = pa_context_get_source_output_info_list(
            context_,
            [](pa_context*, const pa_source_output_info* info, int eol, void* self) {
                static_cast<MicrophoneWatch*>(self)->onSourceOutput(info, eol);
            },
            this);
    }
    // On a listing error no output listing starts and the recording state is left as it was.
    if (op == nullptr) {
        listing_ = false;
        return;
    }
    pa_operation_unref(op);
}

void MicrophoneWatch::onSourceOutput(const pa_source_output_info* info, int eol) {
    if (eol == 0) {
        // Example: a stream on source 5, where 5 is a monitor, is not counted even if uncorked;
        // one uncounted stream cannot undo an earlier counted one.
        sawRecording_ = sawRecording_ || (!monitors_.contains(info->source) && info->corked == 0 &&
                                          !isLevelMeter(info) && !isOurs(info));
        return;
    }
    listing_ = false;
    if (eol > 0) {
        // Only a complete listing is published; after an error the old state stays.
        setRecording(sawRecording_);
    }
    if (listAgain_) {
        listAgain_ = false;
        refresh();
    }
}

void MicrophoneWatch::setRecording(bool recording) {
    // Emits only on a real change, so repeated listings with the same result stay quiet.
    if (recording_ != recording) {
        recording_ = recording;
        emit recordingChanged();
    }
}
