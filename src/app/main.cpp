#include <QApplication>
#include <QStandardPaths>

#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/DesktopReminderDelivery.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/LoginAutostart.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"
#include "platform/SingleInstance.h"
#include "reminder/NotificationManager.h"
#include "sync/NetworkWorker.h"
#include "sync/PairingStore.h"
#include "sync/SyncService.h"
#include "timer/TimerSources.h"
#include "ui/AppIcon.h"
#include "ui/QuickSetup.h"
#include "ui/QuitShortcut.h"
#include "ui/ReminderAlertDialog.h"

int main(int argc, char* argv[]) {
    if (argc > 1) {
        return CommandLine::answer(argc, argv);
    }
    QuickSetup::useSoftwareRendering();
    // Qt's shared-memory image path on X11 makes a server round trip after
    // each paint, waking two threads; the floating card repaints its digits
    // every second, and the plain socket path costs one write instead.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    // A window that needs drawing is drawn in the same wake-up, not 5 ms
    // later in a second one: the panel's breathing steps ten times a second.
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME")) {
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorbel"));
    QApplication::setApplicationDisplayName(QStringLiteral("沃贝"));
    QApplication::setDesktopFileName(QStringLiteral("vorbel"));
    // A tray program: closing its last window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance;
    if (!instance.claim()) {
        consoleLine(QStringLiteral("沃贝已在运行，已请它打开面板"));
        return 0;
    }

    // The long-lived services, each made once and handed to whoever needs
    // it. Declared after the application object, so they are gone (the
    // network thread joined) before it is.
    SystemClock clock;
    Preferences preferences;
    DesktopSecretStore secrets(
        QString::fromLatin1(PairingStore::keychainService),
        QString::fromLatin1(PairingStore::keychainAccount),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/vorbel/device-token"));
    NetworkWorker network;
    SyncService sync(preferences, secrets, network, clock);
    ReminderAlertDialog alertDialog;
    NotificationManager::shared().setPresenter(&alertDialog);
    // Installed, the icon is found by its name; a build run from its tree
    // sends the picture itself.
    NotificationManager::shared().setImageSource([] {
        if (QIcon::hasThemeIcon(QStringLiteral("vorbel"))) {
            return NotificationImage{};
        }
        const QImage image =
            AppIcon::image(64).convertToFormat(QImage::Format_RGBA8888);
        return NotificationImage{image.width(), image.height(),
                                 QByteArray(reinterpret_cast<const char*>(image.constBits()),
                                            image.width() * image.height() * 4)};
    });
    DesktopReminderDelivery reminders;
    LoginAutostart autostart(preferences);
    AppDelegate delegate({clock, preferences, reminders, sync,
                          [] { return std::make_unique<LoopTimerSources>(); }, true, &sync,
                          &autostart});
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate,
                     &AppDelegate::showPanel);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &AppDelegate::applicationWillTerminate);

    QuitShortcut quitShortcut;
    QObject::connect(&quitShortcut, &QuitShortcut::quitRequested, &app, &QCoreApplication::quit);
    quitShortcut.install();

    QMetaObject::invokeMethod(&delegate, &AppDelegate::applicationDidFinishLaunching,
                              Qt::QueuedConnection);
    const int status = app.exec();
    NotificationManager::shared().setPresenter(nullptr);
    return status;
}
