#pragma once

#include <QString>

namespace HostInfo {
// The computer's name as its owner sees it: the pretty host name when the
// system has one, else the plain host name; empty when neither is known.
QString localizedName();
// Reads PRETTY_HOSTNAME from a machine-info file; exposed for tests.
QString prettyHostNameFrom(const QString& machineInfoPath);
}  // namespace HostInfo
