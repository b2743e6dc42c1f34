#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ui/pairing/CompanionLink.h"

// What the pairing window shows and does, over the link to the sync
// service: the text being typed or pasted, the request under way, the last
// error, and the actions. The service's own status (paired, label, queue,
// last sync, last error) is read from `sync` directly.
class PairingWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window's controller")
    Q_PROPERTY(CompanionLink* sync READ sync CONSTANT)
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)
    Q_PROPERTY(bool canConnect READ canConnect NOTIFY changed)
    Q_PROPERTY(bool pairing READ pairing NOTIFY changed)
    Q_PROPERTY(bool disconnecting READ disconnecting NOTIFY changed)
    Q_PROPERTY(QString errorMsg READ errorMsg NOTIFY changed)
    Q_PROPERTY(QString lastSyncText READ lastSyncText NOTIFY lastSyncTextChanged)
    Q_PROPERTY(int maxInputLength READ maxInputLength CONSTANT)

public:
    static constexpr int kWindowWidth = 380;
    static constexpr int kHeightPaired = 392;
    static constexpr int kHeightUnpaired = 452;
    static int windowContentHeight(bool paired) { return paired ? kHeightPaired : kHeightUnpaired; }
    // A pairing string is a few dozen characters; a paste of megabytes is
    // cut here so the field stays responsive.
    static constexpr int kMaxInputLength = 4096;

    explicit PairingWindowModel(CompanionLink& sync, QObject* parent = nullptr);

    CompanionLink* sync() const { return sync_; }
    QString inputText() const { return inputText_; }
    void setInputText(const QString& text);
    bool canConnect() const;
    bool pairing() const { return pairing_; }
    bool disconnecting() const { return disconnecting_; }
    QString errorMsg() const { return errorMsg_; }
    // "MM-dd HH:mm:ss" in local time, or "尚未同步".
    QString lastSyncText() const;
    int maxInputLength() const { return kMaxInputLength; }
    // The clipboard's plain text, cut to what the field keeps: pasting
    // megabytes into a text field would lay them all out first.
    Q_INVOKABLE QString clipboardText() const;

    // Return in the field and the connect button: pairs unless a request is
    // under way or there is nothing but blanks.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void flushNow();
    // Revokes and forgets without blocking; the button waits meanwhile.
    Q_INVOKABLE void disconnectFromCompanion();

signals:
    void inputTextChanged();
    void changed();
    void lastSyncTextChanged();

private:
    void doPair();

    QPointer<CompanionLink> sync_;
    QString inputText_;
    bool pairing_ = false;
    bool disconnecting_ = false;
    QString errorMsg_;
};
