#include "ui/dnd/DNDPeriodListModel.h"

#include "timer/TimerManager.h"

DNDPeriodListModel::DNDPeriodListModel(TimerManager& timerManager, QObject* parent)
    : QAbstractListModel(parent), timerManager_(&timerManager) {
    for (const DNDPeriod& period : timerManager.dndPeriods()) {
        shownIds_ << period.id;
    }
    connect(&timerManager, &TimerManager::dndPeriodsChanged, this, &DNDPeriodListModel::follow);
}

int DNDPeriodListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !timerManager_ ? 0 : int(timerManager_->dndPeriods().size());
}

QVariant DNDPeriodListModel::data(const QModelIndex& index, int role) const {
    if (!timerManager_ || !index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const DNDPeriod& period = timerManager_->dndPeriods().at(index.row());
    switch (role) {
        case IdRole:
            return period.id.toString(QUuid::WithoutBraces).toUpper();
        case DisplayTextRole:
            return period.displayText();
        case WeekdaySummaryRole:
            return period.weekdaySummary();
        case IsEnabledRole:
            return period.isEnabled;
        default:
            return {};
    }
}

QHash<int, QByteArray> DNDPeriodListModel::roleNames() const {
    return {{IdRole, "periodId"},
            {DisplayTextRole, "displayText"},
            {WeekdaySummaryRole, "weekdaySummary"},
            {IsEnabledRole, "isEnabled"}};
}

void DNDPeriodListModel::follow() {
    QList<QUuid> ids;
    for (const DNDPeriod& period : timerManager_->dndPeriods()) {
        ids << period.id;
    }
    if (ids == shownIds_) {
        // The same rows: only their contents (a switch) changed.
        if (!ids.isEmpty()) {
            emit dataChanged(index(0), index(int(ids.size()) - 1));
        }
        return;
    }
    beginResetModel();
    shownIds_ = ids;
    endResetModel();
    emit countChanged();
}

void DNDPeriodListModel::toggle(const QString& id) {
    if (timerManager_) {
        timerManager_->toggleDNDPeriod(QUuid::fromString(id));
    }
}

void DNDPeriodListModel::remove(const QString& id) {
    if (!timerManager_) {
        return;
    }
    const QUuid wanted = QUuid::fromString(id);
    const QList<DNDPeriod>& periods = timerManager_->dndPeriods();
    for (int i = 0; i < periods.size(); ++i) {
        if (periods.at(i).id == wanted) {
            timerManager_->removeDNDPeriod({i});
            return;
        }
    }
}
