#include "presence/BusyMonitor.h"

#include "platform/Console.h"
#include "presence/BusySource.h"
#include "presence/BusyTexts.h"
#include "presence/CallWatch.h"
#include "presence/DesktopDndWatch.h"
#include "presence/GnomeDndWatch.h"
#include "presence/KWinFullScreenWatch.h"
#include "presence/WaylandFullScreenWatch.h"
#include "presence/X11FullScreenWatch.h"

BusyMonitor::BusyMonitor(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), bus_(std::move(sessionBus)) {}

void BusyMonitor::offerSource(BusySource* source) {
    source->setParent(this);
    sources_.append(source);
}

void BusyMonitor::start() {
    for (BusySource* source : {static_cast<BusySource*>(new X11FullScreenWatch),
                               static_cast<BusySource*>(new WaylandFullScreenWatch),
                               static_cast<BusySource*>(new KWinFullScreenWatch(bus_)),
                               static_cast<BusySource*>(new GnomeDndWatch),
                               static_cast<BusySource*>(new NotificationServerDndWatch(bus_)),
                               static_cast<BusySource*>(new XfceDndWatch(bus_)),
                               static_cast<BusySource*>(new CallWatch)}) {
        offerSource(source);
    }
    for (BusySource* source : std::as_const(sources_)) {
        if (!source->available()) {
            continue;
        }
        running_ << source->name();
        connect(source, &BusySource::busyChanged, this, &BusyMonitor::update);
        source->start();
    }
    consoleLine(running_.isEmpty() ? BusyTexts::none : BusyTexts::using_(running_));
    update();
}

void BusyMonitor::update() {
    BusyReason reason = BusyReason::None;
    for (const BusyReason candidate :
         {BusyReason::FullScreen, BusyReason::InCall, BusyReason::DesktopDnd}) {
        for (const BusySource* source : std::as_const(sources_)) {
            if (reason == BusyReason::None && source->reason() == candidate && source->busy()) {
                reason = candidate;
            }
        }
    }
    if (reason != reason_) {
        reason_ = reason;
        emit reasonChanged(reason);
    }
}
