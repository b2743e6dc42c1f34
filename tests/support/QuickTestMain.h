#pragma once

#include <QApplication>
#include <QtTest>

#include "platform/Translations.h"
#include "ui/controls/QuickSetup.h"

// A test main for the program's windows: the same software scene graph the
// program uses, the session's language as the program takes it (the suite
// sets LANGUAGE=zh_CN; run by hand with LANGUAGE=en, the windows show, and
// their screenshots are, in English), and an application that does not quit
// when a window closes.
#define VORBEL_QUICK_TEST_MAIN(TestClass)                                    \
    int main(int argc, char* argv[]) {                                       \
        QuickSetup::useSoftwareRendering();                                  \
        QApplication app(argc, argv);                                        \
        const Translations::Installed language(Translations::forSession()); \
        app.setQuitOnLastWindowClosed(false);                                \
        TestClass test;                                                      \
        return QTest::qExec(&test, argc, argv);                              \
    }
