#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class CompanionLink;
class QQuickView;
class SyncService;

// Owns the pairing window: shows it at the height of the current layout,
// raising it when it is already up, and builds a fresh one (empty field, no
// error) when it was closed. While open it follows the pairing state's height.
class PairingWindowController : public QObject {
    Q_OBJECT
public:
    // What console lines call the window.
    static QString windowName() { return tr("连接窗口"); }

    explicit PairingWindowController(CompanionLink& link, QObject* parent = nullptr);
    // Over the service itself, in this process.
    explicit PairingWindowController(SyncService& sync, QObject* parent = nullptr);
    ~PairingWindowController() override;

    void show();
    QQuickView* window() const { return window_; }

private:
    void fitHeight();

    CompanionLink& link_;
    QPointer<QQuickView> window_;
};
