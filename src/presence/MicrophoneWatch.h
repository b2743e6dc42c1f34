#pragma once

#include <QObject>
#include <QSet>
#include <QTimer>

class PulseMainloop;
struct pa_context;
struct pa_source_info;
struct pa_source_output_info;

// Whether another program records from a microphone, as the sound server
// (PulseAudio, or PipeWire's PulseAudio server) lists its recording streams.
// It only reads that list, as the server's change events say it changed;
// it opens no stream and hears nothing.
//
// Counted: a stream from a real input, not paused (corked), not a level
// meter (volume applets and settings windows open peak-detect streams), and
// not from a monitor of an output (screen recorders and visualisers record
// what is played).
class MicrophoneWatch final : public QObject {
    Q_OBJECT
public:
    explicit MicrophoneWatch(QObject* parent = nullptr);
    ~MicrophoneWatch() override;

    // Whether there is a sound server to ask: its socket, or a server named
    // in the environment. Never starts one.
    static bool serverAvailable();

    void start();
    bool recording() const { return recording_; }

signals:
    void recordingChanged();

private:
    void connectToServer();
    void dropContext();
    void onState();
    void onLost();
    void refresh();
    void onSource(const pa_source_info* info, int eol);
    void onSourceOutput(const pa_source_output_info* info, int eol);
    void setRecording(bool recording);

    PulseMainloop* loop_;
    pa_context* context_ = nullptr;
    QTimer reconnect_;
    int failedConnects_ = 0;
    bool losing_ = false;
    // One listing at a time; a change seen meanwhile asks for another.
    bool listing_ = false;
    bool listAgain_ = false;
    QSet<quint32> monitors_;
    bool sawRecording_ = false;
    bool recording_ = false;
};
