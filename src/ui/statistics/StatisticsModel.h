#pragma once

#include <QtQml/qqmlregistration.h>
#include <QDBusConnection>
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class Clock;
class HistoryQueries;

// What the statistics window shows, read from the history when it opens and
// when the person moves to another day or range: a day's counts and its
// 24-hour line of spans, and the last 7 or 30 days as bars.
class StatisticsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window's controller")
    Q_PROPERTY(QString dayTitle READ dayTitle NOTIFY dayChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY dayChanged)
    // [{label, value}]
    Q_PROPERTY(QVariantList summary READ summary NOTIFY dayChanged)
    // [{kind: "sitting" | "rest" | "pause" | "dnd", from, to (fractions of the day), name}]
    Q_PROPERTY(QVariantList spans READ spans NOTIFY dayChanged)
    Q_PROPERTY(int range READ range NOTIFY barsChanged)
    // [{label, sitting, longest (fractions of the scale), name, selected}]
    Q_PROPERTY(QVariantList bars READ bars NOTIFY barsChanged)
    Q_PROPERTY(QString scaleText READ scaleText NOTIFY barsChanged)
    Q_PROPERTY(QString averageText READ averageText NOTIFY barsChanged)
    // A line under the title: the history file set aside, an export done.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
public:
    StatisticsModel(const QString& historyPath, const Clock& clock, QString notice,
                    QObject* parent = nullptr);
    ~StatisticsModel() override;

    QString dayTitle() const;
    bool canGoForward() const;
    QVariantList summary() const { return summary_; }
    QVariantList spans() const { return spans_; }
    int range() const { return range_; }
    QVariantList bars() const { return bars_; }
    QString scaleText() const { return scaleText_; }
    QString averageText() const { return averageText_; }
    QString notice() const { return notice_; }
    QVariantMap texts() const;

    Q_INVOKABLE void previousDay();
    Q_INVOKABLE void nextDay();
    Q_INVOKABLE void showRange(int days);
    // Asks where to save, then exports: through the desktop portal's file
    // chooser where one answers on the bus, else in Qt's own dialog.
    Q_INVOKABLE void chooseAndExport();
    // The session bus unless a test gives another.
    void setDesktopBus(const QDBusConnection& bus) { desktopBus_ = bus; }
    Q_INVOKABLE bool exportTo(const QString& file);
    Q_INVOKABLE void clearHistory();

signals:
    void dayChanged();
    void barsChanged();
    void noticeChanged();

private:
    QDate today() const;
    void setDay(const QDate& day);
    void readDay();
    void readBars();
    void markChosenDay();
    void setNotice(const QString& notice);
    void chooseInDialog();

    std::unique_ptr<HistoryQueries> queries_;
    QDBusConnection desktopBus_ = QDBusConnection::sessionBus();
    const Clock& clock_;
    QDate day_;
    int range_ = 7;
    QVariantList summary_;
    QVariantList spans_;
    QVariantList bars_;
    QList<QDate> barDays_;
    QString scaleText_;
    QString averageText_;
    QString notice_;
};
