#pragma once

#include <unistd.h>

#include <cstdio>

#include <QByteArray>
#include <QTemporaryFile>

// Catches what the code under test writes to standard output (the program's
// console lines) while it is in scope. What was caught is passed on to the
// real output afterwards, so a test failure reported meanwhile is not lost.
class StdoutCapture {
public:
    StdoutCapture() {
        file_.open();
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        ::dup2(file_.handle(), STDOUT_FILENO);
    }
    ~StdoutCapture() { restore(); }

    QByteArray text() {
        restore();
        file_.seek(0);
        return file_.readAll();
    }

private:
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stdout);
            ::dup2(saved_, STDOUT_FILENO);
            ::close(saved_);
            saved_ = -1;
            file_.seek(0);
            const QByteArray caught = file_.readAll();
            std::fwrite(caught.constData(), 1, size_t(caught.size()), stdout);
            std::fflush(stdout);
        }
    }

    QTemporaryFile file_;
    int saved_ = -1;
};
