#pragma once

#include <QString>

// Application information compiled in at build time (the packager's choice).
namespace AppInfo {
// The short version text, empty when the build did not set one.
QString shortVersion();
}  // namespace AppInfo
