#include "presence/KWinFullScreenWatch.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include "platform/Console.h"
#include "platform/CurrentDesktop.h"
#include "presence/BusyTexts.h"

namespace {
const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScripting = QStringLiteral("org.kde.kwin.Scripting");
const QString kPath = QStringLiteral("/org/vorbel/FullScreen");

// How long KWin has to run the script and hear from it before the watch
// counts it as not running.
constexpr int kScriptAnswerMs = 10'000;

// The script KWin runs: %1 is this program's name on the bus. KWin 6 calls
// windows what KWin 5 called clients; the script speaks to whichever is
// there, and says so when neither is, so that a failing script is never
// taken for a quiet one.
constexpr char kScript[] = R"JS(
(function () {
    const tell = function (method, value) {
        callDBus("%1", "/org/vorbel/FullScreen", "org.vorbel.FullScreen", method, value);
    };
    try {
        const six = typeof workspace.windowList === "function";
        const report = function () {
            // The desktop's own windows (its background, its panels) are no
            // presentation, whatever their size.
            const active = six ? workspace.activeWindow : workspace.activeClient;
            tell("setFullScreen", !!(active && active.normalWindow && active.fullScreen));
        };
        const follow = function (window) {
            if (window) {
                window.fullScreenChanged.connect(report);
            }
        };
        (six ? workspace.windowList() : workspace.clientList()).forEach(follow);
        (six ? workspace.windowAdded : workspace.clientAdded).connect(follow);
        (six ? workspace.windowActivated : workspace.clientActivated).connect(report);
        report();
    } catch (error) {
        tell("scriptFailed", String(error));
    }
})();
)JS";
}  // namespace

KWinFullScreenWatch::KWinFullScreenWatch(QDBusConnection sessionBus, QObject* parent)
    : BusySource(BusyReason::FullScreen, BusyTexts::kwinFullScreen(), parent),
      bus_(std::move(sessionBus)) {
    firstWord_.setSingleShot(true);
    firstWord_.setInterval(kScriptAnswerMs);
    connect(&firstWord_, &QTimer::timeout, this,
            [this] { scriptNotRunning(BusyTexts::kwinNoAnswer()); });
}

QString KWinFullScreenWatch::script(const QString& busName) {
    return QString::fromLatin1(kScript).arg(busName);
}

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
    script_.write(script(bus_.baseService()).toUtf8());
    script_.flush();
    QDBusMessage load = QDBusMessage::createMethodCall(kKWin, QStringLiteral("/Scripting"),
                                                       kScripting, QStringLiteral("loadScript"));
    load << script_.fileName() << pluginName();
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(load), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<int> reply = *w;
        if (reply.isError() || reply.value() < 0) {
            scriptNotRunning(reply.isError() ? reply.error().message() : BusyTexts::kwinNoAnswer());
            return;
        }
        firstWord_.start();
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

bool KWinFullScreenWatch::fromKWin() const {
    // No other program decides that the person is busy.
    return calledFromDBus() && !kwinOwner_.isEmpty() && message().service() == kwinOwner_;
}

void KWinFullScreenWatch::setFullScreen(bool fullScreen) {
    if (!fromKWin()) {
        return;
    }
    firstWord_.stop();
    setBusy(fullScreen);
}

void KWinFullScreenWatch::scriptFailed(const QString& error) {
    if (fromKWin()) {
        scriptNotRunning(error);
    }
}

void KWinFullScreenWatch::scriptNotRunning(const QString& why) {
    firstWord_.stop();
    setBusy(false);
    consoleLine(BusyTexts::kwinScriptFailed(why));
    emit lost();
}
