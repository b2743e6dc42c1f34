#pragma once

#include <QColor>
#include <QString>

// A colour written as hexadecimal text: "F00", "FF0000" or "80FF0000"
// (alpha first), with or without a leading "#". Never fails: any other
// length is opaque black.
QColor colorFromHex(const QString& text);
