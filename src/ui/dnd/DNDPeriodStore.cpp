/*
 * Implements the two period stores the settings window uses. TimerDNDPeriods forwards each call
 * and both change signals to the TimerManager it reaches through a QPointer; once that manager is
 * gone, it reads as an empty, inactive list and ignores changes. RemoteDNDPeriods keeps the list
 * and active flag from the last kPeriods line it took. It turns each change into a verb line for
 * the tray and alters nothing locally until the tray sends the list back.
 */
#include "ui/dnd/DNDPeriodStore.h"

#include <utility>

#include <QJsonDocument>

#include "timer/TimerManager.h"
#include "ui/dnd/DNDSettingsProcess.h"

TimerDNDPeriods::TimerDNDPeriods(TimerManager& timerManager, QObject* parent)
    : DNDPeriodStore(parent), timerManager_(&timerManager) {
    connect(&timerManager, &TimerManager::dndPeriodsChanged, this,
            &DNDPeriodStore::dndPeriodsChanged);
    connect(&timerManager, &TimerManager::isDNDActiveChanged, this,
            &DNDPeriodStore::isDNDActiveChanged);
}

QList<DNDPeriod> TimerDNDPeriods::dndPeriods() const {
    return timerManager_ ? timerManager_->dndPeriods() : QList<DNDPeriod>();
}

bool TimerDNDPeriods::isDNDActive() const {
    return timerManager_ && timerManager_->isDNDActive();
}

void TimerDNDPeriods::addDNDPeriod(const DNDPeriod& period) {
    if (timerManager_) {
        timerManager_->addDNDPeriod(period);
    }
}

void TimerDNDPeriods::toggleDNDPeriod(const QUuid& id) {
    if (timerManager_) {
        timerManager_->toggleDNDPeriod(id);
    }
}

void TimerDNDPeriods::removeDNDPeriod(const QUuid& id) {
    if (!timerManager_) {
        return;
    }
    // The timer's remove works by position, not by id, so the id is first looked up to find its
    // current index; an id not in the list removes nothing.
    const QList<DNDPeriod>& periods = timerManager_->dndPeriods();
    for (int i = 0; i < periods.size(); ++i) {
        if (periods.at(i).id == id) {
            timerManager_->removeDNDPeriod({i});
            return;
        }
    }
}

RemoteDNDPeriods::RemoteDNDPeriods(std::function<void(const QByteArray&)> send, QObject* parent)
    : DNDPeriodStore(parent), send_(std::move(send)) {}

bool RemoteDNDPeriods::takeLine(const QByteArray& line) {
    const std::optional<DNDSettingsProcess::Periods> read = DNDSettingsProcess::readPeriodsLine(line);
    if (!read) {
        return false;
    }
    // Each signal is emitted only for the part that differs, so a resent identical list leaves
    // listeners untouched.
    if (read->periods != periods_) {
        periods_ = read->periods;
        emit dndPeriodsChanged();
    }
    if (read->active != active_) {
        active_ = read->active;
        emit isDNDActiveChanged();
    }
    // A recognised line reports true even when nothing in it changed.
    return true;
}

void RemoteDNDPeriods::addDNDPeriod(const DNDPeriod& period) {
    send_(DNDSettingsProcess::kAdd +
          QJsonDocument(period.toJson()).toJson(QJsonDocument::Compact));
}

void RemoteDNDPeriods::toggleDNDPeriod(const QUuid& id) {
    // The id goes without braces after the verb; the tray reads it back with QUuid::fromString,
    // and a text that does not parse is ignored there.
    send_(DNDSettingsProcess::kToggle + id.toByteArray(QUuid::WithoutBraces));
}

void RemoteDNDPeriods::removeDNDPeriod(const QUuid& id) {
    send_(DNDSettingsProcess::kRemove + id.toByteArray(QUuid::WithoutBraces));
}
