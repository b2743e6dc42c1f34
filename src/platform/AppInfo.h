#pragma once

#include <QString>

// Application information compiled in at build time (the packager's choice).
namespace AppInfo {
// The short version text, empty when the build did not set one.
QString shortVersion();
// The "VorbelDefaultPairingHost" entry: the environment variable of that name
// when set, else the value compiled in; empty when neither gives one.
QString defaultPairingHostEntry();
// The pairing host compiled into the program, used when the entry above is empty.
QString builtinPairingHost();
// Appended to a legacy cloud environment id to form its host; begins with ".".
QString legacyHostSuffix();
}  // namespace AppInfo
