#pragma once

#include <QTimer>

#include "presence/BusySource.h"
#include "presence/CallRules.h"

class CameraWatch;
class MicrophoneWatch;

// Whether the person is in a call: another program records from a
// microphone or uses a camera (CallRules says for how long it counts). It
// never knows which program: browsers, native clients and sandboxed ones
// all go through the sound server and the camera devices.
class CallWatch final : public BusySource {
    Q_OBJECT
public:
    // `cameraFolder` holds the video device nodes (tests point it elsewhere).
    explicit CallWatch(const QString& cameraFolder = QStringLiteral("/dev"),
                       QObject* parent = nullptr);

    bool available() const override;
    void start() override;

private:
    void update();

    MicrophoneWatch* microphone_ = nullptr;
    CameraWatch* camera_ = nullptr;
    CallRules rules_;
    // Wakes only for a moment the rules name: a camera's first 2 s, the end
    // of a call's 10 s grace.
    QTimer nextChange_;
};
