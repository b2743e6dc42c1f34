#pragma once

#include <functional>
#include <memory>

#include <QRegularExpression>
#include <QThread>
#include <QtTest>

// Runs `work` on a thread of its own and waits for it to end.
inline bool runOnAnotherThread(std::function<void()> work) {
    std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
    thread->start();
    return thread->wait(5000);
}

// Expects the console line of a main-thread entry point (its name matched by
// `function`, a regular expression) refusing a call from another thread.
inline void expectRefusedOffMainThread(const QString& function) {
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(function + QStringLiteral(".*other than the main thread")));
}
