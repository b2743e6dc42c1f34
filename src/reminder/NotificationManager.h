#pragma once

#include <functional>
#include <optional>

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

// What the modal reminder alert shows; the UI decides how.
struct ReminderAlert {
    QString heading;
    QString text;
    QString button;
    QString symbol;  // one of the reminder symbol names ("timer", "figure.walk", ...)
    QString accessibleDescription;
};

// A picture sent with a notification, as desktop notification servers take
// it in the "image-data" hint: rows of 8-bit RGBA.
struct NotificationImage {
    int width = 0;
    int height = 0;
    QByteArray rgba;
    bool isNull() const { return width <= 0 || height <= 0 || rgba.size() < width * height * 4; }
};

// The window side of reminder delivery, provided by the UI layer.
class ReminderAlertPresenter {
public:
    virtual ~ReminderAlertPresenter() = default;
    // Shows the alert modally; returns at once.
    virtual void presentAlert(const ReminderAlert& alert) = 0;
    // Brings the program to the front after a notification went out.
    virtual void bringToFront() = 0;
};

// Sends the "get up" desktop notification through the freedesktop
// notification service on the session bus, and falls back to a modal alert
// when no notification server is there or the server refuses the request.
// Nothing here blocks: every bus call is asynchronous. Made once, by main, on
// the session bus; it and its callers live on the main thread.
class NotificationManager : public QObject {
    Q_OBJECT
public:
    explicit NotificationManager(const QDBusConnection& bus, QObject* parent = nullptr);

    // The reminder texts every reminder draws from.
    QStringList messages() const;
    // Returns at once; the notification (or the alert) follows. Servers
    // that show actions offer "5 分钟后再提醒" on it.
    void sendReminder();
    // Closes the last reminder's notification, if the server still shows it.
    void withdrawReminder();
    // A quiet notification about the program itself (not a reminder): no
    // sound, no alert when no server takes it.
    void tell(const QString& text);
    // Main thread. Without a text it picks one itself.
    void showInAppAlert(const std::optional<QString>& message = std::nullopt);

    void setPresenter(ReminderAlertPresenter* presenter) { presenter_ = presenter; }
    // The program's icon for notifications, asked for with the first one
    // (a null image: the server finds the icon "vorbel" by name).
    void setImageSource(std::function<NotificationImage()> source) {
        imageSource_ = std::move(source);
    }
    // How long a bus call may take before it counts as failed.
    void setCallTimeout(int milliseconds) { callTimeoutMs_ = milliseconds; }

    static const QStringList& alertSymbols();

signals:
    // For observers and tests: a notification the server accepted, with the id
    // the server gave it, or the text that went to the alert instead.
    void notificationPosted(quint32 serverId, const QString& text);
    void fellBackToAlert(const QString& text);
    // The person chose "5 分钟后再提醒" on the last reminder's notification.
    void postponeRequested();

private slots:
    void onActionInvoked(uint id, const QString& action);

private:
    void deliver(const QString& text);
    void postNotification(const QString& text);
    void fallBack(const QString& text);
    void showBounceIcon();

    QDBusConnection bus_;
    ReminderAlertPresenter* presenter_ = nullptr;
    int callTimeoutMs_ = 5000;
    std::function<NotificationImage()> imageSource_;
    std::optional<NotificationImage> image_;
    // The server's id of the last reminder's notification (0: none).
    uint lastReminderId_ = 0;
};
