/*
 * Asks the desktop portal's file chooser over D-Bus where to save, and turns its single answer
 * into one of four signals. saveFile subscribes to the Response signal at the request path it
 * expects, then sends SaveFile asynchronously; if the reply names another path, the subscription
 * moves there. respond maps the response code and the returned URIs to chosen, cancelled, notLocal
 * or unavailable. Each outcome, including a disconnected bus or a failed call, ends in finish,
 * which drops the subscription and deletes the object.
 */
#include "platform/PortalFileChooser.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QRandomGenerator>
#include <QUrl>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kChooser = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// The portal's filters, a(sa(us)): a name and its patterns, each a glob (0)
// or a MIME type (1).
struct FilterRule {
    uint kind = 0;
    QString pattern;
};
struct Filter {
    QString name;
    QList<FilterRule> rules;
};

// Written as a (us) structure; the field order must match that signature, or the portal rejects
// the filters.
QDBusArgument& operator<<(QDBusArgument& out, const FilterRule& rule) {
    out.beginStructure();
    out << rule.kind << rule.pattern;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, FilterRule& rule) {
    in.beginStructure();
    in >> rule.kind >> rule.pattern;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const Filter& filter) {
    out.beginStructure();
    out << filter.name << filter.rules;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, Filter& filter) {
    in.beginStructure();
    in >> filter.name >> filter.rules;
    in.endStructure();
    return in;
}
}  // namespace

Q_DECLARE_METATYPE(FilterRule)
Q_DECLARE_METATYPE(Filter)

PortalFileChooser::PortalFileChooser(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    // Both the element types and their lists are registered, since a Filter nests a list of rules;
    // without this the filters in the options map could not be marshalled.
    qDBusRegisterMetaType<FilterRule>();
    qDBusRegisterMetaType<QList<FilterRule>>();
    qDBusRegisterMetaType<Filter>();
    qDBusRegisterMetaType<QList<Filter>>();
}

void PortalFileChooser::saveFile(const Request& request) {
    if (!bus_.isConnected()) {
        // Queued, so both run after saveFile returns, as a real answer would; unavailable still
        // reaches receivers before the deferred deletion.
        QMetaObject::invokeMethod(this, &PortalFileChooser::unavailable, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, &PortalFileChooser::finish, Qt::QueuedConnection);
        return;
    }
    // The answer comes as a signal on an object named after this
    // connection and a token of ours: listen there before asking, or a quick
    // answer would be missed.
    const QString token =
        QStringLiteral("vorbel") + QString::number(QRandomGenerator::global()->generate(), 16);
    QString sender = bus_.baseService();
    // A unique name such as ":1.42" becomes "1_42": the leading colon is dropped and dots become
    // underscores, as the portal builds its request paths.
    sender.remove(0, 1).replace(u'.', u'_');
    handle_ = kPath + QStringLiteral("/request/") + sender + u'/' + token;
    bus_.connect(kService, handle_, kRequest, QStringLiteral("Response"), this,
                 SLOT(respond(uint, QVariantMap)));

    // Exactly one filter with one glob rule (kind 0); filters.first() is therefore always valid
    // for current_filter.
    const QList<Filter> filters{{request.filterName, {{0, request.filterPattern}}}};
    QByteArray folder = QFile::encodeName(request.folder);
    // current_folder travels as a byte array holding the path with a terminating NUL.
    folder.append('\0');
    const QVariantMap options{
        {QStringLiteral("handle_token"), token},
        {QStringLiteral("modal"), true},
        {QStringLiteral("current_name"), request.suggestedName},
        {QStringLiteral("current_folder"), folder},
        {QStringLiteral("filters"), QVariant::fromValue(filters)},
        {QStringLiteral("current_filter"), QVariant::fromValue(filters.first())},
    };
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kChooser,
                                                       QStringLiteral("SaveFile"));
    call << request.parentWindow << request.title << options;
    // Parented to this object and also deleted by the lambda once the reply arrives.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            emit unavailable();
            finish();
            return;
        }
        // Portals before version 0.9 chose the path themselves.
        const QString path = reply.value().path();
        // Moves the Response subscription to the path the portal actually used.
        if (path != handle_) {
            bus_.disconnect(kService, handle_, kRequest, QStringLiteral("Response"), this,
                            SLOT(respond(uint, QVariantMap)));
            handle_ = path;
            bus_.connect(kService, handle_, kRequest, QStringLiteral("Response"), this,
                         SLOT(respond(uint, QVariantMap)));
        }
    });
}

void PortalFileChooser::respond(uint response, const QVariantMap& results) {
    // 1: the user cancelled; 2: the chooser ended some other way (its
    // backend failed), and another way of asking may still work.
    if (response != 0) {
        // Any other nonzero code is treated as a failed chooser, so the caller falls back to
        // another dialog.
        if (response == 1) {
            emit cancelled();
        } else {
            emit unavailable();
        }
        finish();
        return;
    }
    const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
    const QString uri = uris.value(0);
    const QUrl url(uri);
    // Only a single URI that is a non-empty local file counts as a choice; an empty list counts as
    // cancelling, and anything else is reported as notLocal.
    if (uris.size() == 1 && url.isLocalFile() && !url.toLocalFile().isEmpty()) {
        emit chosen(url.toLocalFile());
    } else if (uri.isEmpty()) {
        emit cancelled();
    } else {
        emit notLocal(uri);
    }
    finish();
}

void PortalFileChooser::finish() {
    // handle_ is empty when saveFile found no bus connection, so there is nothing to unsubscribe.
    if (!handle_.isEmpty()) {
        bus_.disconnect(kService, handle_, kRequest, QStringLiteral("Response"), this,
                        SLOT(respond(uint, QVariantMap)));
        handle_.clear();
    }
    deleteLater();
}
