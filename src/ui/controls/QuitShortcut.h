#pragma once

#include <QObject>

// Ctrl+Q quits from any of the program's windows. The program has no menu bar
// to carry the shortcut, so an application-wide event filter catches it before
// a focused text input can.
class QuitShortcut : public QObject {
    Q_OBJECT
public:
    explicit QuitShortcut(QObject* parent = nullptr);
    // Installs the filter on the running application.
    void install();

signals:
    void quitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
