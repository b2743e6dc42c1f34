/*
 * Holds the pairing window's editable state and forwards its actions to the CompanionLink. The
 * typed text is capped at kMaxInputLength. submit starts a pair request that sets pairing_ until
 * the link's callback clears it, then stores the error or empties the field on success. Unpairing
 * follows the same flag-and-callback pattern with disconnecting_. changed is the one notification
 * for the flags, the error and canConnect, while the link's stateChanged drives
 * lastSyncTextChanged.
 */
#include "ui/pairing/PairingWindowModel.h"

#include <QClipboard>
#include <QGuiApplication>

#include "sync/PairingInput.h"

PairingWindowModel::PairingWindowModel(CompanionLink& sync, QObject* parent)
    : QObject(parent), sync_(&sync) {
    connect(&sync, &CompanionLink::stateChanged, this, &PairingWindowModel::lastSyncTextChanged);
}

void PairingWindowModel::setInputText(const QString& text) {
    // A 5000-character paste keeps 4096. If those equal the stored text, only inputTextChanged
    // fires, so QML rereads the shorter value.
    const QString kept = text.left(kMaxInputLength);
    if (kept == inputText_) {
        if (kept.size() != text.size()) {
            emit inputTextChanged();  // the field holds more than is kept: cut it back
        }
        return;
    }
    inputText_ = kept;
    emit inputTextChanged();
    // canConnect depends on the text, so its notification must fire too.
    emit changed();
}

bool PairingWindowModel::canConnect() const {
    // No second request is allowed while one is under way.
    return !pairing_ && PairingInput::canAttemptPair(inputText_);
}

QString PairingWindowModel::lastSyncText() const {
    // sync_ is a QPointer, so this is null once the link is gone.
    if (!sync_ || !sync_->lastSyncAt().isValid()) {
        return tr("尚未同步");
    }
    return sync_->lastSyncAt().toLocalTime().toString(QStringLiteral("MM-dd HH:mm:ss"));
}

QString PairingWindowModel::clipboardText() const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text().left(kMaxInputLength) : QString();
}

void PairingWindowModel::submit() {
    if (pairing_ || inputText_.trimmed().isEmpty()) {
        return;
    }
    doPair();
}

void PairingWindowModel::doPair() {
    if (!sync_) {
        return;
    }
    errorMsg_.clear();
    pairing_ = true;
    emit changed();
    // The raw text as typed: the parser trims it itself.
    const QPointer<PairingWindowModel> self(this);
    // The guard lets the answer arrive after the model is deleted without touching freed memory.
    sync_->pair(inputText_, [self](const std::optional<QString>& error) {
        if (!self) {
            return;  // the window closed meanwhile; the service applied the answer
        }
        self->pairing_ = false;
        if (error) {
            self->errorMsg_ = *error;
        } else {
            // Goes through setInputText so the field and canConnect are notified.
            self->setInputText(QString());
        }
        emit self->changed();
    });
}

void PairingWindowModel::flushNow() {
    if (sync_) {
        sync_->flush();
    }
}

void PairingWindowModel::disconnectFromCompanion() {
    if (!sync_ || disconnecting_) {
        return;
    }
    disconnecting_ = true;
    errorMsg_.clear();
    emit changed();
    sync_->unpair(this, [this](const std::optional<QString>& error) {
        disconnecting_ = false;
        errorMsg_ = error.value_or(QString());
        emit changed();
    });
}
