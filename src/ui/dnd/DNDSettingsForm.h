#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "timer/DNDPeriod.h"

#include "ui/dnd/DNDPeriodStore.h"

// The add form of the do-not-disturb window: the only state the window keeps
// (the periods themselves live in the timer). A fresh form starts at
// 12:00–13:00, every day, closed.
class DNDSettingsForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int newStartHour MEMBER newStartHour NOTIFY changed)
    Q_PROPERTY(int newStartMinute MEMBER newStartMinute NOTIFY changed)
    Q_PROPERTY(int newEndHour MEMBER newEndHour NOTIFY changed)
    Q_PROPERTY(int newEndMinute MEMBER newEndMinute NOTIFY changed)
    Q_PROPERTY(bool showAddSheet READ showAddSheet NOTIFY changed)
    Q_PROPERTY(int repeatPreset READ repeatPreset WRITE setRepeatPreset NOTIFY changed)
    Q_PROPERTY(int newWeekdayMask READ newWeekdayMask NOTIFY changed)

public:
    enum Preset { EveryDay = 0, Workdays, Weekend, SundayOnly, SaturdayOnly, Custom };
    Q_ENUM(Preset)

    explicit DNDSettingsForm(QObject* parent = nullptr);

    int newStartHour = 12;
    int newStartMinute = 0;
    int newEndHour = 13;
    int newEndMinute = 0;

    bool showAddSheet() const { return showAddSheet_; }
    int repeatPreset() const { return repeatPreset_; }
    int newWeekdayMask() const { return newWeekdayMask_; }

    // The picker: the preset's mask is taken; "自定义" (and anything unknown)
    // keeps the mask as it is.
    void setRepeatPreset(int preset);
    // The footer button. Opening starts over at every day; the times stay.
    Q_INVOKABLE void toggleAddSheet();
    // A weekday button, 0 = Sunday ... 6 = Saturday. Clearing the last day
    // selects them all; any press makes the choice custom.
    Q_INVOKABLE void toggleWeekday(int index);
    // The period the form describes, with a fresh id.
    DNDPeriod makePeriod() const;
    // Adds that period to the store and closes the form.
    Q_INVOKABLE void addNewPeriod(DNDPeriodStore* store);

signals:
    void changed();

private:
    bool showAddSheet_ = false;
    int repeatPreset_ = EveryDay;
    int newWeekdayMask_ = DNDPeriod::maskAllDays;
};
