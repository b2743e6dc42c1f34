/*
 * Holds the add form's state for the do-not-disturb window and turns it into a DNDPeriod. Every
 * mutator ends by emitting the single changed signal that all the form's properties notify on.
 */
#include "ui/dnd/DNDSettingsForm.h"

#include "timer/TimerManager.h"

DNDSettingsForm::DNDSettingsForm(QObject* parent) : QObject(parent) {}

void DNDSettingsForm::setRepeatPreset(int preset) {
    repeatPreset_ = preset;
    switch (preset) {
        case EveryDay:
            newWeekdayMask_ = DNDPeriod::maskAllDays;
            break;
        case Workdays:
            newWeekdayMask_ = DNDPeriod::maskWeekdays;
            break;
        case Weekend:
            newWeekdayMask_ = DNDPeriod::maskWeekend;
            break;
        case SundayOnly:
            newWeekdayMask_ = DNDPeriod::maskSunday;
            break;
        case SaturdayOnly:
            newWeekdayMask_ = DNDPeriod::maskSaturday;
            break;
        // Custom, or any value outside the enum, keeps the current mask, so choosing Custom after
        // pressing weekdays keeps those days.
        default:
            break;
    }
    emit changed();
}

void DNDSettingsForm::toggleAddSheet() {
    if (!showAddSheet_) {
        repeatPreset_ = EveryDay;
        newWeekdayMask_ = DNDPeriod::maskAllDays;
    }
    showAddSheet_ = !showAddSheet_;
    emit changed();
}

void DNDSettingsForm::toggleWeekday(int index) {
    if (index < 0 || index > 6) {
        return;
    }
    // Each bit is one weekday, bit 0 for Sunday. For example, with only bit 3 set (mask 8),
    // pressing 3 flips it to 0, and the check below then restores every day.
    newWeekdayMask_ ^= 1 << index;
    if (newWeekdayMask_ == 0) {
        newWeekdayMask_ = DNDPeriod::maskAllDays;
    }
    repeatPreset_ = Custom;
    emit changed();
}

DNDPeriod DNDSettingsForm::makePeriod() const {
    // A zero mask still becomes every day here; the narrowing to quint8 holds because the mask
    // only ever has bits 0 to 6.
    const quint8 mask = newWeekdayMask_ == 0 ? DNDPeriod::maskAllDays : quint8(newWeekdayMask_);
    return DNDPeriod(newStartHour, newStartMinute, newEndHour, newEndMinute, true, mask);
}

void DNDSettingsForm::addNewPeriod(DNDPeriodStore* store) {
    if (store) {
        store->addDNDPeriod(makePeriod());
    }
    // The sheet closes even when no store was given.
    showAddSheet_ = false;
    emit changed();
}
