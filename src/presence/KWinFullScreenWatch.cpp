#include "presence/KWinFullScreenWatch.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include "platform/CurrentDesktop.h"
#include "presence/BusyTexts.h"

namespace {
const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScripting = QStringLiteral("org.kde.kwin.Scripting");
const QString kPath = QStringLiteral("/org/vorbel/FullScreen");

// The script KWin runs: %1 is this program's name on the bus.
constexpr char kScript[] = R"JS(
const report = function () {
    // The desktop's own windows (its background, its panels) are no
    // presentation, whatever their size.
    const client = workspace.activeClient;
    callDBus("%1", "/org/vorbel/FullScreen", "org.vorbel.FullScreen", "setFullScreen",
             !!(client && client.normalWindow && client.fullScreen));
};
const follow = function (client) {
    if (client) {
        client.fullScreenChanged.connect(report);
    }
};
workspace.clientList().forEach(follow);
workspace.clientAdded.connect(follow);
workspace.clientActivated.connect(report);
report();
)JS";
}  // namespace

KWinFullScreenWatch::KWinFullScreenWatch(QDBusConnection sessionBus, QObject* parent)
    : BusySource(BusyReason::FullScreen, BusyTexts::kwinFullScreen, parent),
      bus_(std::move(sessionBus)) {}

KWinFullScreenWatch::~KWinFullScreenWatch() {
    unloadScript();
}

bool KWinFullScreenWatch::available() const {
    const QDBusConnectionInterface* names = bus_.interface();
    return currentDesktopIs("KDE") && names && names->isServiceRegistered(kKWin).value();
}

QString KWinFullScreenWatch::pluginName() const {
    return QStringLiteral("vorbel-fullscreen-%1").arg(QCoreApplication::applicationPid());
}

void KWinFullScreenWatch::start() {
    if (registered_) {
        return;
    }
    registered_ = bus_.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots);
    if (!registered_) {
        return;
    }
    auto* owner = new QDBusServiceWatcher(kKWin, bus_, QDBusServiceWatcher::WatchForOwnerChange,
                                          this);
    connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // KWin gone (the script with it) or restarted: nothing is
                // full screen until a new script says so.
                kwinOwner_.clear();
                setBusy(false);
                if (!newOwner.isEmpty()) {
                    loadScript();
                }
            });
    loadScript();
}

void KWinFullScreenWatch::loadScript() {
    kwinOwner_ = bus_.interface()->serviceOwner(kKWin).value();
    if (!script_.isOpen() && !script_.open()) {
        return;
    }
    script_.resize(0);
    script_.write(QString::fromLatin1(kScript).arg(bus_.baseService()).toUtf8());
    script_.flush();
    QDBusMessage load = QDBusMessage::createMethodCall(kKWin, QStringLiteral("/Scripting"),
                                                       kScripting, QStringLiteral("loadScript"));
    load << script_.fileName() << pluginName();
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(load), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<int> reply = *w;
        if (reply.isError() || reply.value() < 0) {
            return;
        }
        // Runs the scripts loaded and not yet running. Not the script's own
        // object: KWin numbers scripts by their place in its list, so an
        // object path can name another script once one before it goes.
        bus_.asyncCall(QDBusMessage::createMethodCall(kKWin, QStringLiteral("/Scripting"),
                                                      kScripting, QStringLiteral("start")));
    });
}

void KWinFullScreenWatch::unloadScript() {
    if (!registered_) {
        return;
    }
    QDBusMessage unload = QDBusMessage::createMethodCall(kKWin, QStringLiteral("/Scripting"),
                                                         kScripting, QStringLiteral("unloadScript"));
    unload << pluginName();
    bus_.call(unload, QDBus::Block, 1000);  // at most a second, at quit
}

void KWinFullScreenWatch::setFullScreen(bool fullScreen) {
    // From KWin only: no other program decides that the person is busy.
    if (!calledFromDBus() || message().service() != kwinOwner_ || kwinOwner_.isEmpty()) {
        return;
    }
    setBusy(fullScreen);
}
