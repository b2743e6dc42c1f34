#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>

// Tells when an X11 selection changes owner: "_NET_WM_CM_S0" is owned by the
// running compositing manager, "WM_S0" by the window manager. XFixes reports
// every change as an event, so nothing is polled and nothing happens until
// one comes or goes. Off X11 (or without XFixes) it never signals.
class SelectionWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit SelectionWatch(const QByteArray& selection, QObject* parent = nullptr);
    ~SelectionWatch() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // The selection's owner changed; ask again who owns it.
    void changed();

private:
    quint8 firstEvent_ = 0;
    quint32 selection_ = 0;
    bool watching_ = false;
};
