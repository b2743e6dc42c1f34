/*
 * Presents the store's do-not-disturb periods to QML as a list model, keeping its own copy of
 * them. The store's change signal calls follow, which refreshes the copy. When the ids are the
 * same and in the same order, follow only reports changed rows; otherwise it resets the model.
 * toggle and remove parse the id string the model exposes and pass it back to the store, whose
 * change signal then updates the rows.
 */
#include "ui/dnd/DNDPeriodListModel.h"

#include "ui/dnd/DNDPeriodStore.h"

namespace {
QList<QUuid> idsOf(const QList<DNDPeriod>& periods) {
    QList<QUuid> ids;
    for (const DNDPeriod& period : periods) {
        ids << period.id;
    }
    return ids;
}
}  // namespace

DNDPeriodListModel::DNDPeriodListModel(DNDPeriodStore& store, QObject* parent)
    : QAbstractListModel(parent), store_(&store), periods_(store.dndPeriods()) {
    connect(&store, &DNDPeriodStore::dndPeriodsChanged, this, &DNDPeriodListModel::follow);
}

int DNDPeriodListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(periods_.size());
}

QVariant DNDPeriodListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const DNDPeriod& period = periods_.at(index.row());
    switch (role) {
        case IdRole:
            // The id is given as upper case without braces, a form QUuid::fromString in toggle and
            // remove accepts.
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
    const QList<DNDPeriod> periods = store_->dndPeriods();
    // The ids are compared in order, so a reorder, an addition or a removal takes the reset path.
    if (idsOf(periods) == idsOf(periods_)) {
        // The same rows: only their contents (a switch) changed, updated in
        // place so the switch keeps the keyboard focus.
        periods_ = periods;
        if (!periods_.isEmpty()) {
            // A single signal covers every row; an empty list has no range to report.
            emit dataChanged(index(0), index(int(periods_.size()) - 1));
        }
        return;
    }
    beginResetModel();
    periods_ = periods;
    endResetModel();
    // The count is signalled only after a reset, since the in-place path keeps the same number of
    // rows.
    emit countChanged();
}

void DNDPeriodListModel::toggle(const QString& id) {
    if (store_) {
        store_->toggleDNDPeriod(QUuid::fromString(id));
    }
}

void DNDPeriodListModel::remove(const QString& id) {
    if (store_) {
        store_->removeDNDPeriod(QUuid::fromString(id));
    }
}
