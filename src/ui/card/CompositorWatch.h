#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

// Tells when a compositing manager starts or stops on X11. The one running
// owns the _NET_WM_CM_S0 selection; XFixes reports every change of its owner
// as an event, so nothing is polled and nothing happens until a compositor
// comes or goes. Off X11 (or without XFixes) it never signals.
class CompositorWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit CompositorWatch(QObject* parent = nullptr);
    ~CompositorWatch() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // The selection's owner changed; ask again who owns it.
    void changed();

private:
    quint8 firstEvent_ = 0;
    quint32 selection_ = 0;
    bool watching_ = false;
};
