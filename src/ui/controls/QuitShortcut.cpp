#include "ui/controls/QuitShortcut.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

QuitShortcut::QuitShortcut(QObject* parent) : QObject(parent) {}

void QuitShortcut::install() {
    QCoreApplication::instance()->installEventFilter(this);
}

bool QuitShortcut::eventFilter(QObject* watched, QEvent* event) {
    // A key press passes the filter once for the window and again for the
    // focused item inside it; reacting only at the window keeps one press from
    // counting twice.
    if (event->type() == QEvent::KeyPress && qobject_cast<QWindow*>(watched) != nullptr) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto modifiers = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier |
                                                   Qt::AltModifier | Qt::MetaModifier);
        if (key->key() == Qt::Key_Q && modifiers == Qt::ControlModifier) {
            emit quitRequested();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
