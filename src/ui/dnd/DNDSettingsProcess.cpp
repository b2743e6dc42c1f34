/*
 * Runs the tray side of the do-not-disturb window protocol. periodsLine and readPeriodsLine encode
 * and decode the whole list with the active flag as one kPeriods line. The process sends that line
 * when the window program starts and after each change the timer reports. takeLine applies add,
 * toggle and remove requests to a TimerDNDPeriods store. When the program cannot be started,
 * openHere builds the window in this process over the same store, and show reuses it from then on.
 */
#include "ui/dnd/DNDSettingsProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickView>

#include "ui/dnd/DNDPeriodStore.h"
#include "ui/dnd/DNDSettingsWindowController.h"

namespace {
// The id a line ends with, after its verb; null when it is not one.
QUuid idAfter(const QByteArray& line, const char* verb) {
    // A text after the verb that is not a UUID gives a null id, which callers take as no request.
    return QUuid::fromString(QLatin1String(line.mid(qstrlen(verb))));
}
}  // namespace

QByteArray DNDSettingsProcess::periodsLine(const QList<DNDPeriod>& periods, bool active) {
    QJsonArray list;
    for (const DNDPeriod& period : periods) {
        list.append(period.toJson());
    }
    const QJsonObject state{{QStringLiteral("active"), active},
                            {QStringLiteral("periods"), list}};
    // Compact JSON keeps the whole state on one line, as the line protocol requires.
    return kPeriods + QJsonDocument(state).toJson(QJsonDocument::Compact);
}

std::optional<DNDSettingsProcess::Periods> DNDSettingsProcess::readPeriodsLine(
    const QByteArray& line) {
    if (!line.startsWith(kPeriods)) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(line.mid(qstrlen(kPeriods)));
    const QJsonValue active = document.object().value(QStringLiteral("active"));
    const QJsonValue list = document.object().value(QStringLiteral("periods"));
    // Both keys must be present with these types; a body that is not JSON gives an empty object
    // and fails here.
    if (!active.isBool() || !list.isArray()) {
        return std::nullopt;
    }
    Periods read{{}, active.toBool()};
    for (const QJsonValue& value : list.toArray()) {
        const std::optional<DNDPeriod> period = DNDPeriod::fromJson(value.toObject());
        // A single entry that is not an object or not a readable period rejects the whole line, so
        // the window never gets a partial list.
        if (!value.isObject() || !period) {
            return std::nullopt;
        }
        read.periods.append(*period);
    }
    return read;
}

DNDSettingsProcess::DNDSettingsProcess(TimerManager& timerManager, QObject* parent)
    : WindowProcess(kOption, DNDSettingsWindowController::windowName(), parent),
      periods_(new TimerDNDPeriods(timerManager, this)) {
    // Either change resends the whole state, since one line carries the list and the flag
    // together.
    connect(periods_, &DNDPeriodStore::dndPeriodsChanged, this, &DNDSettingsProcess::sendPeriods);
    connect(periods_, &DNDPeriodStore::isDNDActiveChanged, this, &DNDSettingsProcess::sendPeriods);
}

DNDSettingsProcess::~DNDSettingsProcess() {
    // A window opened here goes before what it shows.
    delete fallback_;
}

void DNDSettingsProcess::show() {
    // Once a fallback window exists, the separate program is no longer tried.
    if (fallback_) {
        fallback_->show(*periods_);
        return;
    }
    start({});
}

void DNDSettingsProcess::started() {
    sendPeriods();
}

void DNDSettingsProcess::sendPeriods() {
    send(periodsLine(periods_->dndPeriods(), periods_->isDNDActive()));
}

bool DNDSettingsProcess::takeLine(const QByteArray& line) {
    // What the window asks is checked as anything read from outside: a
    // line that does not parse changes nothing.
    if (line.startsWith(kAdd)) {
        const QJsonDocument document = QJsonDocument::fromJson(line.mid(qstrlen(kAdd)));
        // The body must be a JSON object and a readable period; otherwise the line is still taken,
        // but nothing is added.
        if (const std::optional<DNDPeriod> period = DNDPeriod::fromJson(document.object());
            document.isObject() && period) {
            periods_->addDNDPeriod(*period);
        }
        return true;
    }
    if (line.startsWith(kToggle)) {
        if (const QUuid id = idAfter(line, kToggle); !id.isNull()) {
            periods_->toggleDNDPeriod(id);
        }
        return true;
    }
    if (line.startsWith(kRemove)) {
        if (const QUuid id = idAfter(line, kRemove); !id.isNull()) {
            periods_->removeDNDPeriod(id);
        }
        return true;
    }
    // Lines with none of the three verbs are reported as not taken.
    return false;
}

void DNDSettingsProcess::openHere() {
    fallback_ = new DNDSettingsWindowController(this);
    fallback_->show(*periods_);
}
