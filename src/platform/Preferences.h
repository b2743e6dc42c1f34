#pragma once

#include <initializer_list>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QVariant>

class QSettings;

// Every key the program stores. The names are the ones stored files use, so
// they never change.
namespace PrefKeys {
inline constexpr char reminderInterval[] = "reminderInterval";
inline constexpr char restIntervalMinutes[] = "restIntervalMinutes";
inline constexpr char showFloatingWindow[] = "showFloatingWindow";
inline constexpr char dndPeriods[] = "vorbel_dnd_periods";
inline constexpr char syncHost[] = "sync.host";
inline constexpr char syncHostHint[] = "sync.hostHint";
inline constexpr char syncOpenid[] = "sync.openid";
inline constexpr char syncWechatNick[] = "sync.wechatNick";
inline constexpr char syncLegacyEnvId[] = "sync.envId";
inline constexpr char syncLegacyEnvIdHint[] = "sync.envIdHint";
inline constexpr char syncPendingEvents[] = "sync.pendingEvents";
inline constexpr char loginAutostartOffered[] = "loginAutostartOffered";
inline constexpr char countAwayAsBreak[] = "countAwayAsBreak";
inline constexpr char postponeWhenBusy[] = "postponeWhenBusy";
// The language chosen in the menu ("zh", "en"); absent: the session's.
inline constexpr char language[] = "language";
}  // namespace PrefKeys

// The per-user preferences store: an INI file under the XDG config folder,
// private to the user (folder 0700, file 0600).
//
// Readers answer std::nullopt both for an absent key and for a value that does
// not parse as the asked type, so a corrupt or foreign file behaves like a
// missing one instead of yielding surprising values. Every write is flushed to
// disk at once (the writes are rare, and the event queue and credentials must
// survive a crash); a store that cannot be written says so once on the console
// and the program carries on with the values in memory.
class Preferences {
public:
    explicit Preferences(const QString& filePath = defaultFilePath());
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // $XDG_CONFIG_HOME/vorbel/vorbel.ini (~/.config/vorbel/vorbel.ini).
    static QString defaultFilePath();
    QString filePath() const;

    std::optional<qint64> integer(const char* key) const;
    std::optional<bool> boolean(const char* key) const;
    std::optional<QString> string(const char* key) const;
    std::optional<QByteArray> data(const char* key) const;
    bool contains(const char* key) const;

    void setInteger(const char* key, qint64 value);
    void setBoolean(const char* key, bool value);
    void setString(const char* key, const QString& value);
    void setData(const char* key, const QByteArray& value);
    void remove(const char* key);
    // Several keys in one save: a reader never sees some of them gone and
    // the others still there.
    void remove(std::initializer_list<const char*> keys);

    // Flushes pending writes; false when the store could not be written.
    bool sync();

private:
    void prepareFile(const QString& filePath);
    void checkReadWhole(const QString& filePath);
    void store(const char* key, const QVariant& value);
    void writeThrough();

    std::unique_ptr<QSettings> settings_;
    bool reportedWriteFailure_ = false;
};
