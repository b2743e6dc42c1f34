#pragma once

#include <QApplication>
#include <QtTest>

#include "ui/controls/QuickSetup.h"

// A test main for the program's windows: the same software scene graph the
// program uses, and an application that does not quit when a window closes.
#define VORBEL_QUICK_TEST_MAIN(TestClass)       \
    int main(int argc, char* argv[]) {          \
        QuickSetup::useSoftwareRendering();     \
        QApplication app(argc, argv);           \
        app.setQuitOnLastWindowClosed(false);   \
        TestClass test;                         \
        return QTest::qExec(&test, argc, argv); \
    }
