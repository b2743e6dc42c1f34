#pragma once

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QString>

// Pictures of the program's windows for people to look at, saved under the
// build tree's screenshots folder. Nothing compares them.
namespace Screenshots {
inline QString folder() {
    const QString dir = QStringLiteral(VORBEL_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return dir;
}
inline void save(const QImage& image, const QString& name) {
    image.save(folder() + QLatin1Char('/') + name + QStringLiteral(".png"));
}
// The whole X screen, window manager decorations included.
inline void saveScreen(const QString& name) {
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"),
                       folder() + QLatin1Char('/') + name + QStringLiteral(".png")});
}
}  // namespace Screenshots
