/*
 * Answers the command line without a display. It makes a core application with installed
 * translations and a parser that knows only -h/--help and -v/--version. Anything refused is
 * checked first (a parse failure or a positional argument) and ends with status 2. Otherwise help,
 * then version, prints its text and ends with 0. Whatever is left over is refused as an empty
 * argument.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>

#include "platform/AppInfo.h"
#include "platform/Translations.h"

namespace {
// The text goes out in the local 8-bit encoding and is flushed, so it is written before the caller
// returns its status.
void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}
}  // namespace

namespace CommandLine {
int answer(int argc, char* argv[]) {
    // A core application only: it needs no display.
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorbel"));
    // The installed language is held for the whole function, so every translate call below uses
    // it.
    const Translations::Installed language(Translations::forProgram());

    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("CommandLine", "显示此帮助并退出"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QCoreApplication::translate("CommandLine", "显示版本并退出"));
    parser.addOption(help);
    parser.addOption(version);

    QString refused;
    if (!parser.parse(QCoreApplication::arguments())) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            // A one-letter unknown name gets one dash and a longer one gets two: "-x" is reported
            // as "-x", "--foo" as "--foo".
            refused = (unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) +
                      unknown.first();
        } else {
            // A known option given a value ("--help=1"): name the argument
            // itself, not Qt's English explanation.
            const QStringList arguments = QCoreApplication::arguments().mid(1);
            // For "vorbel --help=1" the arguments after the program name are ["--help=1"], so
            // "--help=1" is refused. With no such argument, the first argument is reported
            // instead.
            const auto withValue =
                std::find_if(arguments.begin(), arguments.end(), [](const QString& argument) {
                    return argument.startsWith(QLatin1Char('-')) &&
                           argument.contains(QLatin1Char('='));
                });
            refused = withValue != arguments.end() ? *withValue : arguments.value(0);
        }
    } else if (!parser.positionalArguments().isEmpty()) {
        // "vorbel foo" parses without error but is refused as "foo".
        refused = parser.positionalArguments().first();
    }
    if (!refused.isEmpty()) {
        print(stderr, QCoreApplication::translate("CommandLine", "vorbel：无法识别的参数“%1”\n用 vorbel --help 查看用法。\n")
                          .arg(refused));
        return 2;
    }
    // Help is checked before version, so "vorbel -h -v" prints only the help.
    if (parser.isSet(help)) {
        // Written out rather than Qt's help text, whose headings are English.
        print(stdout, QCoreApplication::translate("CommandLine", "用法：vorbel [选项]\n"
                                     "沃贝：久坐提醒托盘程序。不带参数运行时在系统托盘显示工作/休息倒计时。\n"
                                     "\n"
                                     "选项：\n"
                                     "  -h, --help     显示此帮助并退出\n"
                                     "  -v, --version  显示版本并退出\n"));
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("vorbel %1\n").arg(AppInfo::shortVersion()));
        return 0;
    }
    // An empty argument ("vorbel ''") or a bare "--" gets here: nothing was asked.
    print(stderr, QCoreApplication::translate("CommandLine", "vorbel：无法识别的参数“”\n用 vorbel --help 查看用法。\n"));
    return 2;
}
}  // namespace CommandLine
