#pragma once

#include <initializer_list>

#include <QObject>

class QSocketNotifier;

// Turns asynchronous Unix signals into ordinary Qt signals on the thread that
// owns this object. The C handler only writes the signal number into a pipe;
// everything else happens in the event loop, so the program's own quit path
// runs in full instead of the process dying mid-way.
class UnixSignals : public QObject {
    Q_OBJECT
public:
    explicit UnixSignals(QObject* parent = nullptr);
    ~UnixSignals() override;

    // Installs the handler for each signal. Safe to call once per process.
    bool install(std::initializer_list<int> signalNumbers);

signals:
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier* notifier_ = nullptr;
};
