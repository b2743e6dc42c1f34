/*
 * A ReminderAlertPresenter for tests that keeps each presented alert and counts bring-to-front
 * calls.
 */
#pragma once

#include <QList>

#include "reminder/NotificationManager.h"

class RecordingAlertPresenter final : public ReminderAlertPresenter {
public:
    QList<ReminderAlert> alerts;
    int broughtToFront = 0;

    void presentAlert(const ReminderAlert& alert) override { alerts << alert; }
    void bringToFront() override { ++broughtToFront; }
};
