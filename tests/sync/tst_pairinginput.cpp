/*
 * Tests the pure functions of PairingInput: parsing typed text into a host and a six-digit code,
 * normalizing an http host, and building the device label. A parse row may set
 * VorbelDefaultPairingHost, and init and cleanup both remove it so that no row carries it into the
 * next. Rows whose outcome depends on what the build embeds read AppInfo at run time instead of
 * fixing a value. parse requires parsePairingString and canAttemptPair to agree on every row, and
 * hostileInput checks that canAttemptPair still answers on huge or binary input.
 */
#include <QProcess>
#include <QtTest>

#include "platform/AppInfo.h"
#include "platform/HostInfo.h"
#include "sync/PairingInput.h"

using PairingInput::HostAndCode;

class PairingInputTest : public QObject {
    Q_OBJECT

private slots:
    // Clearing before each test also keeps a value set in the shell from affecting the parse rows.
    void init() { qunsetenv("VorbelDefaultPairingHost"); }
    void cleanup() { qunsetenv("VorbelDefaultPairingHost"); }

    void parse_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("appInfoHost");  // null: not set
        QTest::addColumn<QString>("host");         // null: no pair
        QTest::addColumn<QString>("code");
        const QString none;
        // The build's own choices (none unless a packager set them): a bare
        // code without a configured host, and the legacy format without a
        // suffix, name no host.
        const QString builtin =
            AppInfo::builtinPairingHost().isEmpty() ? none : AppInfo::builtinPairingHost();
        // The legacy host is "env1" followed by the build's suffix, so "VB1:env1:123456" maps to
        // that host only when a suffix exists.
        const QString legacyHost = AppInfo::legacyHostSuffix().isEmpty()
                                       ? none
                                       : QStringLiteral("env1") + AppInfo::legacyHostSuffix();

        // VB2, host and code are separated by colons. Blanks at the ends and line breaks inside
        // are dropped, full-width colons count as colons, and repeated colons count as one.
        // Full-width digits count toward the six but stay as typed in the resulting code.
        QTest::newRow("current format") << "VB2:a.b:123456" << none << "a.b"
                                        << "123456";
        QTest::newRow("blanks around") << "  VB2:a.b:123456 \n"
                                       << none << "a.b"
                                       << "123456";
        QTest::newRow("inner line breaks") << "VB2:\na.b\r\n:12 34 56" << none << "a.b"
                                           << "123456";
        QTest::newRow("full-width colons") << "VB2：a.b：123456" << none << "a.b"
                                           << "123456";
        QTest::newRow("doubled colons") << "VB2::a.b::123456" << none << "a.b"
                                        << "123456";
        QTest::newRow("full-width digits in code") << "VB2:a.b:１２３４５６" << none << "a.b"
                                                   << "１２３４５６";
        // Anything after the third piece is ignored. A host may carry a path, and it is kept as
        // written.
        QTest::newRow("fourth piece ignored") << "VB2:a.b:123456:extra" << none << "a.b"
                                              << "123456";
        QTest::newRow("host with port and path kept")
            << "VB2:svc.example.com/api:123456" << none << "svc.example.com/api"
            << "123456";
        // A host must contain a dot, the code must be exactly six digits, and the VB2 prefix must
        // be upper case.
        QTest::newRow("host without dot") << "VB2:localhost:123456" << none << none << "";
        QTest::newRow("five-digit code") << "VB2:a.b:12345" << none << none << "";
        QTest::newRow("seven-digit code") << "VB2:a.b:1234567" << none << none << "";
        QTest::newRow("lower-case prefix") << "vb2:a.b:123456" << none << none << "";
        QTest::newRow("legacy format") << "VB1:env1:123456" << none << legacyHost << "123456";
        QTest::newRow("legacy bad code") << "VB1:env1:12a456" << none << none << "";
        // A bare code, with a blank or dash between its groups, goes to the built-in host, but a
        // colon inside it makes the input unparsable.
        QTest::newRow("bare code") << "123456" << none << builtin << "123456";
        QTest::newRow("bare code, blank groups") << "123 456" << none << builtin << "123456";
        QTest::newRow("bare code, dash groups") << "123-456" << none << builtin << "123456";
        QTest::newRow("bare full-width digits")
            << "１２３４５６" << none << builtin << "１２３４５６";
        QTest::newRow("bare code with colon") << "123:456" << none << none << "";
        QTest::newRow("bare five digits") << "12345" << none << none << "";
        QTest::newRow("bare seven digits") << "1234567" << none << none << "";
        QTest::newRow("empty") << "" << none << none << "";
        QTest::newRow("only blanks") << " \n\t " << none << none << "";
        QTest::newRow("only colons") << ":::::" << none << none << "";
        QTest::newRow("prefix only") << "VB2:" << none << none << "";
        // The environment host is cleaned of blanks, of an http or https scheme in any case, and
        // of trailing slashes. A blank value is ignored in favour of the built-in host, and a
        // value without a dot yields no pair at all.
        QTest::newRow("app info host with scheme and slash") << "123456"
                                                             << "  https://a.b/ "
                                                             << "a.b"
                                                             << "123456";
        QTest::newRow("app info host upper-case scheme") << "123456"
                                                         << "HTTP://a.b//"
                                                         << "a.b"
                                                         << "123456";
        QTest::newRow("app info blank falls back") << "123456"
                                                   << "   " << builtin << "123456";
        QTest::newRow("app info host without dot") << "123456"
                                                   << "localhost" << none << "";
        // A control character inside the code rejects the whole string instead of being skipped.
        QTest::newRow("control characters") << QString::fromUtf8(
                                                   "VB2:a.b:12\x01"
                                                   "3456")
                                            << none << none << "";
    }
    void parse() {
        QFETCH(QString, input);
        QFETCH(QString, appInfoHost);
        QFETCH(QString, host);
        QFETCH(QString, code);
        // Only rows with a non-null appInfoHost set the variable; for the rest, init has already
        // cleared it.
        if (!appInfoHost.isNull()) {
            qputenv("VorbelDefaultPairingHost", appInfoHost.toUtf8());
        }
        const auto parsed = PairingInput::parsePairingString(input);
        if (host.isNull()) {
            QVERIFY2(!parsed, qPrintable(parsed ? parsed->host : QString()));
            // canAttemptPair has to agree with parsePairingString on every row, for both failures
            // and successes.
            QVERIFY(!PairingInput::canAttemptPair(input));
        } else {
            QVERIFY(parsed);
            QCOMPARE(parsed->host, host);
            QCOMPARE(parsed->code, code);
            QVERIFY(PairingInput::canAttemptPair(input));
        }
    }

    // Built as the project ships it, no host is built in: a bare code goes
    // nowhere until a packager or the user names one, and a legacy string is
    // refused as malformed.
    void noHostIsBuiltIn() {
        // Skips on builds that embed a host or a legacy suffix, since both assertions below assume
        // neither exists.
        if (!AppInfo::builtinPairingHost().isEmpty() || !AppInfo::legacyHostSuffix().isEmpty()) {
            QSKIP("a packager's build with its own hosts");
        }
        QVERIFY(!PairingInput::parsePairingString(QStringLiteral("123456")));
        QVERIFY(!PairingInput::parsePairingString(QStringLiteral("VB1:env1:123456")));
        // With nothing built in, setting the variable is the only way a bare code gets a host.
        qputenv("VorbelDefaultPairingHost", "companion.example.org");
        QCOMPARE(PairingInput::parsePairingString(QStringLiteral("123456"))->host,
                 QStringLiteral("companion.example.org"));
    }

    // Input no person would type still gets a plain answer, quickly.
    void hostileInput_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("attemptable");
        // Inputs of 1 << 20 characters must still get an answer. A million digits are not six, and
        // colons alone carry no code.
        QTest::newRow("1 MB of digits") << QString(1 << 20, QLatin1Char('7')) << false;
        QTest::newRow("1 MB of colons") << QString(1 << 20, QLatin1Char(':')) << false;
        // The explicit length of 10 keeps the embedded NUL bytes that a plain C string would cut
        // off.
        QTest::newRow("binary bytes")
            << QString::fromLatin1(QByteArray("\x00\xff\xfe\x80VB2:\x00", 10)) << false;
        // Six digits remain once everything else is dropped: a bare code.
        QTest::newRow("lone surrogates")
            << QString(QChar(0xD800)) + QStringLiteral("123456") << true;
        // The host only needs a "."; the claim finds out that no URL can be
        // made of it.
        QTest::newRow("huge VB2") << QStringLiteral("VB2:") + QString(1 << 20, QLatin1Char('.')) +
                                         QStringLiteral(":123456")
                                  << true;
    }
    void hostileInput() {
        QFETCH(QString, input);
        QFETCH(bool, attemptable);
        qputenv("VorbelDefaultPairingHost", "a.b");  // somewhere for a bare code to go
        QCOMPARE(PairingInput::canAttemptPair(input), attemptable);
    }

    void normalizeHttpHost_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        // normalizeHttpHost strips blanks, an http or https scheme in any case, and trailing
        // slashes. It keeps letter case, port and path, leaves other schemes untouched, and turns
        // input made only of slashes into an empty string.
        QTest::newRow("upper-case http, doubled slash") << "HTTP://a.b//"
                                                        << "a.b";
        QTest::newRow("https and blanks") << "  https://a.b/ \n"
                                          << "a.b";
        QTest::newRow("mixed case kept") << "Https://Svc.Example.com"
                                         << "Svc.Example.com";
        QTest::newRow("port and path kept") << "https://a.b:8443/x/"
                                            << "a.b:8443/x";
        QTest::newRow("no scheme") << "a.b"
                                   << "a.b";
        QTest::newRow("only slashes") << "///"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("ftp untouched") << "ftp://a.b"
                                       << "ftp://a.b";
    }
    void normalizeHttpHost() {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QCOMPARE(PairingInput::normalizeHttpHost(text), host);
    }

    void deviceLabel_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        // The label is the fixed prefix followed by the name; a null name is replaced by a
        // fallback name, giving the label in the second row.
        QTest::newRow("named") << QStringLiteral("书房的电脑") << QStringLiteral("Mac · 书房的电脑");
        QTest::newRow("unknown") << QString() << QStringLiteral("Mac · Mac");
    }
    void deviceLabel() {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QCOMPARE(PairingInput::deviceLabel(name), label);
    }

    // Without a pretty name the label carries the name `hostname` prints.
    void hostNameNamesThisComputer() {
        // Skips when /etc/machine-info yields a pretty name, because that name would be used
        // instead of the one hostname prints.
        if (!HostInfo::prettyHostNameFrom(QStringLiteral("/etc/machine-info")).isEmpty()) {
            QSKIP("this machine has a pretty host name");
        }
        QProcess hostname;
        hostname.start(QStringLiteral("hostname"), {});
        // The hostname program must exit within five seconds, and its output is trimmed of the
        // trailing newline before the comparison.
        QVERIFY(hostname.waitForFinished(5000));
        const QString name = QString::fromLocal8Bit(hostname.readAllStandardOutput()).trimmed();
        QVERIFY(!name.isEmpty());
        QCOMPARE(PairingInput::hostName(), QStringLiteral("Mac · ") + name);
    }
};

// QTEST_GUILESS_MAIN creates the core application needed for QProcess and the environment calls.
QTEST_GUILESS_MAIN(PairingInputTest)
#include "tst_pairinginput.moc"
