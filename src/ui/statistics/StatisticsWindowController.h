#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class Clock;
class QQuickView;

// Owns the statistics window: shows it, raising it when it is already up,
// and reads the history afresh when it was closed.
class StatisticsWindowController : public QObject {
    Q_OBJECT
public:
    StatisticsWindowController(QString historyPath, const Clock& clock, QObject* parent = nullptr);
    ~StatisticsWindowController() override;

    // `notice`: what to say about the history file (set aside), if anything.
    void show(const QString& notice = {});
    QQuickView* window() const { return window_; }

private:
    QString historyPath_;
    const Clock& clock_;
    QPointer<QQuickView> window_;
};
