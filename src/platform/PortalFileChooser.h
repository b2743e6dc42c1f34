#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// Asks the desktop portal (org.freedesktop.portal.FileChooser) where to save
// a file: the desktop's own file chooser, shown by the desktop for the window
// named, as GNOME and KDE Plasma users know it. Where no portal answers, it
// says so (unavailable) and the caller shows Qt's own dialog.
class PortalFileChooser final : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString parentWindow;  // "x11:1c00007", or empty
        QString title;
        QString suggestedName;  // "久坐历史.csv"
        QString folder;         // where it opens
        QString filterName;     // "CSV 文件"
        QString filterPattern;  // "*.csv"
    };

    explicit PortalFileChooser(QDBusConnection bus, QObject* parent = nullptr);

    // Asks once; the answer is one of the signals below. The object deletes
    // itself after it.
    void saveFile(const Request& request);

signals:
    void chosen(const QString& path);
    // The user closed the chooser without choosing.
    void cancelled();
    // The portal answered with something that is not a local file.
    void notLocal(const QString& uri);
    // No portal, one without a file chooser, or one whose chooser failed:
    // the caller asks another way.
    void unavailable();

private slots:
    void respond(uint response, const QVariantMap& results);

private:
    void finish();

    QDBusConnection bus_;
    QString handle_;
};
