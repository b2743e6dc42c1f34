/*
 * Runs the tray side of the pairing window protocol around a ServiceCompanionLink. stateLine and
 * readStateLine encode and check the service state as one kState line. textLine and readTextLine
 * carry one optional string as a one-element JSON array. takeLine carries out flush, unpair and
 * pair requests and answers the last two with kUnpaired and kPaired lines. The state is sent when
 * the window program starts and on every stateChanged; when the program cannot start, openHere
 * opens the window in this process over the same link.
 */
#include "ui/pairing/PairingProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickView>

#include "ui/pairing/PairingWindowController.h"

QByteArray PairingProcess::stateLine(const CompanionLink::State& state) {
    const QJsonObject object{
        {QStringLiteral("isPaired"), state.isPaired},
        {QStringLiteral("deviceLabel"), state.deviceLabel},
        {QStringLiteral("pendingCount"), state.pendingCount},
        {QStringLiteral("lastSyncAt"), state.lastSyncAt.isValid()
                                           ? QJsonValue(double(state.lastSyncAt.toMSecsSinceEpoch()))
                                           : QJsonValue()},
        {QStringLiteral("lastError"), state.lastError},
        {QStringLiteral("tokenInPlainFile"), state.tokenInPlainFile}};
    return kState + QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<CompanionLink::State> PairingProcess::readStateLine(const QByteArray& line) {
    if (!line.startsWith(kState)) {
        return std::nullopt;
    }
    // A body that is not a JSON object gives an empty object, whose missing values then fail the
    // type checks below.
    const QJsonObject object = QJsonDocument::fromJson(line.mid(qstrlen(kState))).object();
    const QJsonValue paired = object.value(QStringLiteral("isPaired"));
    const QJsonValue label = object.value(QStringLiteral("deviceLabel"));
    const QJsonValue pending = object.value(QStringLiteral("pendingCount"));
    const QJsonValue lastSync = object.value(QStringLiteral("lastSyncAt"));
    const QJsonValue error = object.value(QStringLiteral("lastError"));
    const QJsonValue plainFile = object.value(QStringLiteral("tokenInPlainFile"));
    // Each field must have the type stateLine writes; lastSyncAt may also be null for an unset
    // time.
    if (!paired.isBool() || !label.isString() || !pending.isDouble() ||
        !(lastSync.isDouble() || lastSync.isNull()) || !error.isString() || !plainFile.isBool()) {
        return std::nullopt;
    }
    CompanionLink::State state;
    state.isPaired = paired.toBool();
    state.deviceLabel = label.toString();
    state.pendingCount = pending.toInt();
    if (lastSync.isDouble()) {
        // The milliseconds are read back as UTC; a null value leaves lastSyncAt invalid, as it was
        // before sending.
        state.lastSyncAt = QDateTime::fromMSecsSinceEpoch(qint64(lastSync.toDouble()), Qt::UTC);
    }
    state.lastError = error.toString();
    state.tokenInPlainFile = plainFile.toBool();
    return state;
}

QByteArray PairingProcess::textLine(const char* verb, const std::optional<QString>& text) {
    // The array wrapper lets both a string and null travel, since a QJsonDocument holds only an
    // object or an array at its top.
    const QJsonArray one{text ? QJsonValue(*text) : QJsonValue()};
    return verb + QJsonDocument(one).toJson(QJsonDocument::Compact);
}

std::optional<std::optional<QString>> PairingProcess::readTextLine(const QByteArray& line,
                                                                   const char* verb) {
    if (!line.startsWith(verb)) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(line.mid(qstrlen(verb)));
    const QJsonArray one = document.array();
    // Anything but exactly one string or null after the verb makes the line unreadable.
    if (!document.isArray() || one.size() != 1 || !(one.at(0).isString() || one.at(0).isNull())) {
        return std::nullopt;
    }
    // The outer empty result means the line is not this one; an inner empty one means JSON null.
    // For example, "paired [null]" yields a present value holding nothing, which reports success.
    return one.at(0).isString() ? std::optional<QString>(one.at(0).toString()) : std::nullopt;
}

PairingProcess::PairingProcess(SyncService& sync, QObject* parent)
    : WindowProcess(kOption, PairingWindowController::windowName(), parent), link_(new ServiceCompanionLink(sync, this)) {
    connect(link_, &CompanionLink::stateChanged, this, &PairingProcess::sendState);
}

PairingProcess::~PairingProcess() {
    // A window opened here goes before what it shows.
    delete fallback_;
}

void PairingProcess::show() {
    if (fallback_) {
        fallback_->show();
        return;
    }
    start({});
}

void PairingProcess::started() {
    sendState();
}

void PairingProcess::sendState() {
    send(stateLine(link_->state()));
}

bool PairingProcess::takeLine(const QByteArray& line) {
    // Verbs without a payload must match the whole line exactly.
    if (line == kFlush) {
        link_->flush();
        return true;
    }
    if (line == kUnpair) {
        // The process is the context, so the answer is dropped if the process is gone before the
        // unpair finishes.
        link_->unpair(this, [this](const std::optional<QString>& error) {
            send(textLine(kUnpaired, error));
        });
        return true;
    }
    if (line.startsWith(kPair)) {
        // Anything but a string is not what the window sends: ignored.
        if (const auto text = readTextLine(line, kPair); text && *text) {
            // pair takes no context, so a QPointer guards against the process being destroyed
            // before the answer arrives.
            link_->pair(**text, [self = QPointer<PairingProcess>(this)](
                                    const std::optional<QString>& error) {
                if (self) {
                    self->send(textLine(kPaired, error));
                }
            });
        }
        return true;
    }
    return false;
}

void PairingProcess::openHere() {
    // The fallback window shares link_, so it shows and changes the same service the separate
    // window would.
    fallback_ = new PairingWindowController(*link_, this);
    fallback_->show();
}
