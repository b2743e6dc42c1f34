#include "sync/SyncError.h"

#include <QCoreApplication>
#include <QStringList>

SyncError SyncError::http(int statusCode, std::optional<QString> message) {
    SyncError error;
    error.kind = Kind::Http;
    error.statusCode = statusCode;
    error.message = std::move(message);
    return error;
}

SyncError SyncError::network(const QString& description) {
    SyncError error;
    error.kind = Kind::Network;
    error.networkDescription = description;
    return error;
}

SyncError SyncError::notPaired() {
    SyncError error;
    error.kind = Kind::NotPaired;
    return error;
}

SyncError SyncError::badPairingString() {
    SyncError error;
    error.kind = Kind::BadPairingString;
    return error;
}

SyncError SyncError::decoding() {
    SyncError error;
    error.kind = Kind::Decoding;
    return error;
}

namespace {
// Transport failures that usually mean the wrong pairing string, a missing
// server setting, or an intercepting proxy get advice on what to check.
bool needsHelp(const QString& description) {
    const QString lower = description.toLower();
    static const QStringList hints{QStringLiteral("ssl"), QStringLiteral("certificate"),
                                   QStringLiteral("tls"), QStringLiteral("could not connect"),
                                   QStringLiteral("timed out")};
    for (const QString& hint : hints) {
        if (lower.contains(hint)) {
            return true;
        }
    }
    // Qt's own texts in Chinese ("主机…", "未能…"), matched, never shown.
    return description.contains(QStringLiteral("主机")) ||  // matched, not shown
           description.contains(QStringLiteral("未能"));    // matched, not shown
}
}  // namespace

QString SyncError::errorDescription() const {
    switch (kind) {
        case Kind::Http:
            return message ? QCoreApplication::translate("SyncError", "服务返回 %1：%2")
                                 .arg(QString::number(statusCode), *message)
                           : QCoreApplication::translate("SyncError", "服务返回 %1").arg(statusCode);
        case Kind::Network: {
            QString text =
                QCoreApplication::translate("SyncError", "网络异常：%1").arg(networkDescription);
            if (needsHelp(networkDescription)) {
                text += QCoreApplication::translate("SyncError", "\n\n请确认：① 使用小程序里的「完整配对串」；② 云开发已为 createPairingCode "
                    "配置 VB_HTTP_HOST（见项目 miniprogram/README）；③ 关闭可能拦截 HTTPS "
                    "的系统代理 "
                    "/ 抓包工具。");
            }
            return text;
        }
        case Kind::NotPaired:
            return QCoreApplication::translate("SyncError", "尚未连接小程序，请先在小程序「我的」生成配对码");
        case Kind::BadPairingString:
            // Linux has no Info.plist: the same key is a build option and an
            // environment variable here, and only that clause says so.
            return QCoreApplication::translate("SyncError", "配对串格式不正确。可粘贴完整 VB2: 串，或输入 6 "
                "位数字配对码。自建包若使用其他云环境，"
                "可用构建选项或环境变量 VorbelDefaultPairingHost 覆盖默认域名。");
        case Kind::Decoding:
            return QCoreApplication::translate("SyncError", "服务响应解析失败");
    }
    return {};
}
