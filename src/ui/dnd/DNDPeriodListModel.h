#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "timer/DNDPeriod.h"

class DNDPeriodStore;

// The do-not-disturb list as rows for the settings window: the store's list
// as it last changed. The rows follow the store's dndPeriodsChanged (switching a period updates that row in
// place, so the switch keeps the keyboard focus).
class DNDPeriodListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window's controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, DisplayTextRole, WeekdaySummaryRole, IsEnabledRole };

    explicit DNDPeriodListModel(DNDPeriodStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }

    // The row actions, by the period's id as the row shows it.
    Q_INVOKABLE void toggle(const QString& id);
    Q_INVOKABLE void remove(const QString& id);

signals:
    void countChanged();

private:
    void follow();

    QPointer<DNDPeriodStore> store_;
    QList<DNDPeriod> periods_;
};
