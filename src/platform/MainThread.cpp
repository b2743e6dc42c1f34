#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

bool onMainThread(const char* where) {
    const QCoreApplication* app = QCoreApplication::instance();
    // Before the application object exists there is only the main thread.
    if (!app || QThread::currentThread() == app->thread()) {
        return true;
    }
    qCritical("%s was called from a thread other than the main thread; ignored", where);
    return false;
}
