/*
 * Gathers busy sources, starts those this session offers, and folds their flags into one reason.
 * start builds the desktop's sources after any offered earlier, connects each available one to
 * update, and prints which run. update takes the first busy reason in a fixed order and emits
 * reasonChanged only when the reason differs.
 */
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
    // The monitor becomes the parent, so the source is deleted with it.
    source->setParent(this);
    sources_.append(source);
}

void BusyMonitor::start() {
    auto* wayland = new WaylandFullScreenWatch;
    auto* kwin = new KWinFullScreenWatch(bus_);
    // On a Wayland session the compositor's window list covers its X11
    // programs too, and connecting to XWayland would start it (sway starts
    // it on demand) for this watch alone.
    const bool waylandServes = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") &&
                               (wayland->available() || kwin->available());
    if (!waylandServes) {
        offerSource(new X11FullScreenWatch);
    }
    for (BusySource* source : {static_cast<BusySource*>(wayland),
                               static_cast<BusySource*>(kwin),
                               static_cast<BusySource*>(new GnomeDndWatch),
                               static_cast<BusySource*>(new NotificationServerDndWatch(bus_)),
                               static_cast<BusySource*>(new XfceDndWatch(bus_)),
                               static_cast<BusySource*>(new CallWatch)}) {
        offerSource(source);
    }
    // A source that is not available stays in sources_ unstarted; its busy flag stays false, so
    // update never picks it.
    for (BusySource* source : std::as_const(sources_)) {
        if (!source->available()) {
            continue;
        }
        running_ << source->name();
        connect(source, &BusySource::busyChanged, this, &BusyMonitor::update);
        connect(source, &BusySource::lost, this,
                [this, source] { running_.removeAll(source->name()); });
        source->start();
    }
    consoleLine(running_.isEmpty() ? BusyTexts::none() : BusyTexts::using_(running_));
    // Reads sources that are already busy at start; until then reason_ is None.
    update();
}

void BusyMonitor::update() {
    BusyReason reason = BusyReason::None;
    // Priority is by reason, not by source order: with a full-screen window and a call both busy,
    // the first matching candidate, FullScreen, is kept, since reason is set only while still
    // None.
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
