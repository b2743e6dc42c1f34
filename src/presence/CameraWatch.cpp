#include "presence/CameraWatch.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
bool isVideoNode(const QString& name) {
    static const QRegularExpression video(QStringLiteral("^video[0-9]+$"));
    return video.match(name).hasMatch();
}

QByteArray readSmall(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(1 << 16) : QByteArray();
}

// What udev recorded of the character device at `path` and the kernel's
// name for it, found by its device number: the node itself is never
// opened (that would be an open the watch counts). Empty where there is
// nothing (not a device, no udev).
std::pair<QByteArray, QString> describeNode(const QByteArray& path) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || !S_ISCHR(info.st_mode)) {
        return {};
    }
    const QString number =
        QStringLiteral("%1:%2").arg(major(info.st_rdev)).arg(minor(info.st_rdev));
    return {readSmall(QStringLiteral("/run/udev/data/c") + number),
            QString::fromUtf8(readSmall(QStringLiteral("/sys/dev/char/") + number +
                                        QStringLiteral("/name")))
                .trimmed()};
}

// Whether some process other than this one, among those whose descriptors
// this user may read, has `path` open.
bool openElsewhere(const QByteArray& path) {
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return false;
    }
    const long self = long(getpid());
    bool found = false;
    while (!found) {
        const dirent* entry = readdir(proc);
        if (entry == nullptr) {
            break;
        }
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || pid == self) {
            continue;
        }
        const QByteArray fds = "/proc/" + QByteArray(entry->d_name) + "/fd";
        DIR* fdDir = opendir(fds.constData());
        if (fdDir == nullptr) {
            continue;  // gone meanwhile, or another user's
        }
        char target[4096];
        while (const dirent* fd = readdir(fdDir)) {
            const ssize_t length = readlinkat(dirfd(fdDir), fd->d_name, target, sizeof target);
            if (length == path.size() &&
                std::memcmp(target, path.constData(), size_t(length)) == 0) {
                found = true;
                break;
            }
        }
        closedir(fdDir);
    }
    closedir(proc);
    return found;
}
}  // namespace

bool CameraWatch::isCamera(const QByteArray& udevRecord, const QString& kernelName) {
    static const QByteArray capabilities = QByteArrayLiteral("E:ID_V4L_CAPABILITIES=");
    for (const QByteArray& line : udevRecord.split('\n')) {
        if (line.startsWith(capabilities)) {
            // A node that takes frames in as well as giving them out is a
            // memory-to-memory device (a codec, a scaler), not a camera.
            const QByteArray caps = line.mid(capabilities.size());
            return caps.contains(":capture:") && !caps.contains(":video_output:");
        }
    }
    if (!kernelName.isEmpty()) {
        // The names drivers give hardware codecs, scalers and loopback
        // (virtual camera) nodes.
        static const QRegularExpression notACamera(
            QStringLiteral("codec|dec|enc|m2m|jpeg|vpu|rpivid|cedrus|scaler|rotat|"
                           "deinterlac|loopback|dummy|virtual|output"),
            QRegularExpression::CaseInsensitiveOption);
        return !notACamera.match(kernelName).hasMatch();
    }
    return true;  // nothing known of it: a video node is taken for a camera
}

CameraWatch::CameraWatch(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) {
        return;
    }
    // New nodes, and the access the login manager grants on them a moment
    // after they appear (an attribute change).
    folderWatch_ = inotify_add_watch(
        inotify_, QFile::encodeName(folder_).constData(),
        IN_CREATE | IN_ATTRIB | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_ONLYDIR);
    if (folderWatch_ < 0) {
        close(inotify_);
        inotify_ = -1;
    }
}

CameraWatch::~CameraWatch() {
    if (inotify_ >= 0) {
        close(inotify_);
    }
}

void CameraWatch::start() {
    if (inotify_ < 0 || readable_ != nullptr) {
        return;
    }
    readable_ = new QSocketNotifier(inotify_, QSocketNotifier::Read, this);
    connect(readable_, &QSocketNotifier::activated, this, &CameraWatch::readEvents);
    const QStringList present =
        QDir(folder_).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : present) {
        if (isVideoNode(name)) {
            watchDevice(name);
            auto device = devices_.find(name);
            if (device != devices_.end() && heldOpen(name)) {
                setOpen(name, *device, true);
            }
        }
    }
}

void CameraWatch::watchDevice(const QString& name) {
    if (devices_.contains(name)) {
        return;
    }
    const QByteArray path = QFile::encodeName(folder_ + QLatin1Char('/') + name);
    const auto [udevRecord, kernelName] = describeNode(path);
    if (!isCamera(udevRecord, kernelName)) {
        return;  // a hardware codec or a virtual camera's output: no call
    }
    const int watch =
        inotify_add_watch(inotify_, path.constData(), IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE);
    if (watch < 0) {
        return;  // not ours to use (yet): an attribute change may bring it
    }
    devices_.insert(name, Device{watch, false});
    byWatch_.insert(watch, name);
}

void CameraWatch::forgetDevice(const QString& name) {
    auto device = devices_.find(name);
    if (device == devices_.end()) {
        return;
    }
    setOpen(name, *device, false);
    inotify_rm_watch(inotify_, device->watch);
    byWatch_.remove(device->watch);
    devices_.erase(device);
}

void CameraWatch::setOpen(const QString& name, Device& device, bool open) {
    if (device.open != open) {
        device.open = open;
        emit cameraChanged(name, open);
    }
}

bool CameraWatch::heldOpen(const QString& name) const {
    return openElsewhere(QFile::encodeName(QDir(folder_).absoluteFilePath(name)));
}

void CameraWatch::readEvents() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = read(inotify_, buffer, sizeof buffer);
        if (length <= 0) {
            if (length < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event)) + event->len;
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                // Events were lost: ask afresh who holds each camera.
                for (auto device = devices_.begin(); device != devices_.end(); ++device) {
                    setOpen(device.key(), *device, heldOpen(device.key()));
                }
                continue;
            }
            const QString name = event->len > 0 ? QFile::decodeName(event->name) : QString();
            if (event->wd == folderWatch_) {
                if (!isVideoNode(name)) {
                    continue;
                }
                if ((event->mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
                    forgetDevice(name);
                } else {
                    watchDevice(name);
                }
                continue;
            }
            if ((event->mask & IN_IGNORED) != 0) {
                const QString gone = byWatch_.value(event->wd);
                if (!gone.isEmpty()) {
                    auto device = devices_.find(gone);
                    setOpen(gone, *device, false);
                    byWatch_.remove(event->wd);
                    devices_.erase(device);
                }
                continue;
            }
            const auto known = byWatch_.constFind(event->wd);
            if (known == byWatch_.cend()) {
                continue;
            }
            const QString device = *known;
            Device& state = devices_[device];
            if ((event->mask & IN_OPEN) != 0) {
                setOpen(device, state, true);
            } else if ((event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) != 0) {
                // Opens in a row may reach us as one event: the device is
                // closed only when nobody holds it any more.
                if (state.open && !heldOpen(device)) {
                    setOpen(device, state, false);
                }
            }
        }
    }
}
