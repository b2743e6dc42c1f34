#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QSocketNotifier;

// Which video devices (cameras) another program has open, from the kernel's
// open and close events on the device nodes (inotify): no device is opened
// here and no picture read. Cameras a program reaches through PipeWire's
// camera portal are opened by the PipeWire daemon, and are seen the same.
// Cameras plugged in later are watched from when their node appears. Video
// nodes that capture nothing (hardware codecs a browser opens to play a
// film, a virtual camera's output) are left out.
class CameraWatch final : public QObject {
    Q_OBJECT
public:
    // `folder` holds the device nodes (tests point it elsewhere).
    explicit CameraWatch(QString folder = QStringLiteral("/dev"), QObject* parent = nullptr);
    ~CameraWatch() override;

    // Whether a video node is a capture device, from udev's record of it
    // (its database entry, empty if none) or else the kernel's name for it
    // (empty if none); a node nothing is known of counts as one.
    static bool isCamera(const QByteArray& udevRecord, const QString& kernelName);

    // Whether the kernel lets the folder be watched.
    bool available() const { return inotify_ >= 0; }
    // Watches the cameras there now, saying at once of any already open.
    void start();

signals:
    void cameraChanged(const QString& device, bool open);

private:
    struct Device {
        int watch = -1;
        bool open = false;
    };
    void readEvents();
    void watchDevice(const QString& name);
    void forgetDevice(const QString& name);
    void setOpen(const QString& name, Device& device, bool open);
    bool heldOpen(const QString& name) const;

    QString folder_;
    int inotify_ = -1;
    int folderWatch_ = -1;
    QSocketNotifier* readable_ = nullptr;
    QHash<QString, Device> devices_;
    QHash<int, QString> byWatch_;
};
