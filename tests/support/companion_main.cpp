// The test companion as a program of its own, for end-to-end runs of the real
// vorbel: prints "port <n>" and "certificate <path>" on the first two lines,
// then serves until stdin closes or it is terminated.
#include <csignal>
#include <cstdio>
#include <iostream>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "TestCompanion.h"
#include "platform/UnixSignals.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    TestCompanion companion;
    if (!companion.isUp()) {
        std::cerr << "test companion could not start\n";
        return 1;
    }
    companion.setStandingAnswer(
        QStringLiteral("/claimPairingCode"),
        {200,
         R"({"ok":true,"deviceToken":"e2e-token","openid":"o-e2e-openid","nickName":"测试"})"});
    std::cout << "port " << companion.port() << "\n"
              << "certificate " << companion.certificatePath().toStdString() << std::endl;
    UnixSignals unixSignals;
    QObject::connect(&unixSignals, &UnixSignals::received, &app, &QCoreApplication::quit);
    unixSignals.install({SIGTERM, SIGINT});
    QSocketNotifier stdinClosed(0, QSocketNotifier::Read);
    QObject::connect(&stdinClosed, &QSocketNotifier::activated, &app, [] {
        char buffer[256];
        if (std::fread(buffer, 1, sizeof buffer, stdin) == 0) {
            QCoreApplication::quit();
        }
    });
    return app.exec();
}
