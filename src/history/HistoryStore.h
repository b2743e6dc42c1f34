#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>
#include <unordered_map>

#include "timer/HistoryLog.h"

class Clock;
class QSqlQuery;

// The local history: every span the program ran (sitting, rest, pause,
// do-not-disturb) and every reminder, in an SQLite database of the user's
// own (WAL, folder 0700, file 0600), with a schema version and a migration
// step per version. Written on the main thread as things happen, each write
// a short transaction that waits at most 50 ms for a lock.
//
// What cannot be written now (a lock held elsewhere, a full disk, a
// read-only folder) waits in memory and goes with the next write; the
// countdown never waits for it. A file that is not a database, or fails
// its check, is set aside beside it and a fresh one started.
class HistoryStore final : public HistoryLog {
public:
    HistoryStore(QString path, const Clock& clock);
    ~HistoryStore() override;
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // $XDG_DATA_HOME/vorbel/history.sqlite
    static QString defaultPath();
    static constexpr int kSchemaVersion = 1;

    // Opens (or makes) the database: sets aside an unreadable one, brings an
    // older schema up to date, and ends the span a killed program left open
    // at the last moment it was known to run. False if it cannot be used now
    // (writes wait and open it again later) or is of a newer program (left
    // as it is; nothing is written).
    bool open();
    QString path() const { return path_; }
    // What the statistics window says about the file, once: that an
    // unreadable one was set aside (empty if nothing happened).
    QString problem() const { return problem_; }
    // Writes still waiting.
    int pending() const { return int(pending_.size()); }

    void inProgress(History::Kind kind, const QDateTime& start, const QDateTime& now,
                    qint64 lengthMs) override;
    void ended(History::Kind kind, const QDateTime& start, const QDateTime& end, qint64 lengthMs,
               History::Ending how) override;
    void reminder(const QDateTime& at, History::ReminderEvent what, BusyReason why,
                  bool manual) override;

    // The stored words for kinds and endings (also what the CSV export says).
    static QString kindName(History::Kind kind);
    static QString endingName(History::Ending how);

private:
    struct Statement {
        QString sql;
        QVariantList values;
    };
    // Statements that go in one transaction.
    struct Write {
        QList<Statement> statements;
        bool inProgress = false;  // a newer one replaces it while waiting
    };
    enum class Opened { Ready, Unreadable, Unavailable, Newer };
    Opened openDatabase();
    bool migrate(int from);
    void recoverUncleanExit();
    void setAside();
    void submit(Write write);
    bool flush();
    bool run(const Write& write);
    void failed(const QString& error);
    qint64 offsetAt(const QDateTime& at) const;

    QString path_;
    const Clock& clock_;
    QString connection_;
    bool open_ = false;
    bool newer_ = false;
    bool failing_ = false;
    QString problem_;
    QList<Write> pending_;
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> prepared_;
};
