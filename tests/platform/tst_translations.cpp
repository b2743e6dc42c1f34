/*
 * Tests how the program picks and applies its interface language. Translations::forUiLanguages
 * chooses a built-in language from a list of session languages. A Translations::Installed object
 * switches every text to that language while it lives and gives back the Chinese source texts once
 * destroyed. LanguageChoice stores the menu's choice in Preferences, applies it through a callback
 * and emits changed. The last test starts the built program with chosen locale variables and reads
 * the first line of its --help output.
 */
#include <memory>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/LanguageChoice.h"
#include "platform/Preferences.h"
#include "platform/Translations.h"
#include "reminder/ReminderTexts.h"
#include "timer/DNDPeriod.h"
#include "ui/statistics/StatisticsTexts.h"
#include "ui/tray/TrayTexts.h"

// Which language the session's languages choose, the texts in each, and the
// program's own console in the session's language.
class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row lists the session's languages in order of preference. Region and script variants
    // such as zh-Hant-TW or zh_HK reduce to zh. Languages without a translation are skipped, so
    // de, zh-CN, en gives zh, and C or an empty list falls back to en.
    void languageOfTheSession_data() {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Chinese, China") << QStringList{"zh-CN"} << "zh";
        QTest::newRow("Chinese, Taiwan") << QStringList{"zh-Hant-TW", "zh-TW"} << "zh";
        QTest::newRow("Chinese, Hong Kong") << QStringList{"zh_HK"} << "zh";
        QTest::newRow("English, UK") << QStringList{"en-GB", "en"} << "en";
        QTest::newRow("no translation falls back to English") << QStringList{"de-DE", "de"} << "en";
        QTest::newRow("the first spoken of a list") << QStringList{"de", "zh-CN", "en"} << "zh";
        QTest::newRow("C") << QStringList{"C"} << "en";
        QTest::newRow("nothing") << QStringList{} << "en";
    }
    void languageOfTheSession() {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QString, expected);
        // The available languages are passed in, so these rows do not depend on which translations
        // are built.
        QCOMPARE(Translations::forUiLanguages(uiLanguages, {"zh", "en"}), expected);
    }

    void everyTranslationIsBuiltIn() {
        // The order matters here, because QCOMPARE on lists compares element by element.
        QCOMPARE(Translations::available(), QStringList({"zh", "en"}));
    }

    void textsInEachLanguage() {
        const DNDPeriod mondayAndWednesday(22, 0, 7, 0, true, 0x0A);
        // The day title checks both where the weekday name goes and the order of month and day in
        // each language.
        const QDate monday(2026, 12, 14);
        {
            // The closing brace of this block destroys the object, and that brings back the source
            // texts checked below.
            const Translations::Installed english(QStringLiteral("en"));
            QCOMPARE(Translations::current(), QStringLiteral("en"));
            QCOMPARE(TrayTexts::pause(), QStringLiteral("⏸ Pause reminders"));
            QCOMPARE(TrayTexts::countdownLine("44:59"), QStringLiteral("Next reminder in: 44:59"));
            QCOMPARE(ReminderTexts::postponeAction(), QStringLiteral("Remind me in 5 minutes"));
            // The duration is in milliseconds: 125 × 60000 ms is 125 minutes, shown as 2 whole
            // hours and 5 minutes left over.
            QCOMPARE(StatisticsTexts::duration(125 * 60000), QStringLiteral("2 h 5 min"));
            QCOMPARE(StatisticsTexts::dayTitle(monday), QStringLiteral("Monday, December 14"));
            QCOMPARE(mondayAndWednesday.weekdaySummary(), QStringLiteral("Mon Wed"));
        }
        // Gone with the object: the texts as written again.
        QCOMPARE(Translations::current(), QStringLiteral("zh"));
        QCOMPARE(TrayTexts::pause(), QStringLiteral("⏸ 暂停提醒"));
        QCOMPARE(StatisticsTexts::duration(125 * 60000), QStringLiteral("2 小时 5 分"));
        QCOMPARE(StatisticsTexts::dayTitle(monday), QStringLiteral("12月14日 星期一"));
        QCOMPARE(mondayAndWednesday.weekdaySummary(), QStringLiteral("周一 周三"));
    }

    void qtsOwnTextsInTheSameLanguage() {
        // What a standard button says, from Qt's translations.
        const Translations::Installed chinese(QStringLiteral("zh"));
        // Qt's own catalogue is installed together with the program's, so the "QPlatformTheme"
        // context gets Chinese as well.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }

    // The menu's choice: kept in the settings, applied at once, said once.
    void choosingInTheMenu() {
        // A fresh folder gives a settings file with no stored language and keeps the user's
        // settings untouched.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        Preferences preferences(folder.filePath("vorbel.ini"));
        QStringList applied;
        std::unique_ptr<Translations::Installed> installed;
        LanguageChoice choice(preferences, [&](const QString& language) {
            applied << language;
            // The old translation is removed before the new one is built, so at most one Installed
            // exists at any time.
            installed.reset();
            installed = std::make_unique<Translations::Installed>(language);
        });
        QSignalSpy changed(&choice, &LanguageChoice::changed);
        // An empty string means nothing is stored and the session's language applies.
        QCOMPARE(choice.chosen(), QString());

        choice.choose(QStringLiteral("en"));
        QCOMPARE(applied, QStringList{"en"});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(preferences.string(PrefKeys::language), QStringLiteral("en"));
        QCOMPARE(choice.chosen(), QStringLiteral("en"));
        QCOMPARE(TrayTexts::pause(), QStringLiteral("⏸ Pause reminders"));

        // The same again changes nothing; back to the session's (Chinese
        // here, LANGUAGE=zh_CN) removes the key.
        choice.choose(QStringLiteral("en"));
        // Choosing the language already chosen neither applies it nor emits changed.
        QCOMPARE(changed.count(), 1);
        choice.choose(QString());
        // Going back to the session applies the resolved language, zh, and not the empty string.
        QCOMPARE(applied, (QStringList{"en", "zh"}));
        QCOMPARE(changed.count(), 2);
        QVERIFY(!preferences.contains(PrefKeys::language));
        QCOMPARE(TrayTexts::pause(), QStringLiteral("⏸ 暂停提醒"));

        // A language the program does not speak is no choice.
        choice.choose(QStringLiteral("xx"));
        QVERIFY(!preferences.contains(PrefKeys::language));
        // An unknown code stores nothing and emits nothing.
        QCOMPARE(changed.count(), 2);
    }

    // The whole program, as a user starts it from a terminal.
    void consoleInTheSessionsLanguage_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("stored");  // the menu's choice in the settings file
        QTest::addColumn<QString>("firstLine");
        const QString english = QStringLiteral("Usage: vorbel [OPTION]");
        const QString chinese = QStringLiteral("用法：vorbel [选项]");
        const QStringList chineseDesktop{"LANG=zh_CN.UTF-8"};
        QTest::newRow("LANGUAGE=en")
            << QStringList{"LANGUAGE=en", "LANG=zh_CN.UTF-8"} << "" << english;
        QTest::newRow("LANG=zh_CN") << chineseDesktop << "" << chinese;
        // Together these rows show the order of precedence: LANGUAGE, then LC_ALL, then
        // LC_MESSAGES, then LANG.
        QTest::newRow("LC_MESSAGES over LANG")
            << QStringList{"LANG=zh_CN.UTF-8", "LC_MESSAGES=en_US.UTF-8"} << "" << english;
        QTest::newRow("LC_ALL over LC_MESSAGES")
            << QStringList{"LC_MESSAGES=en_US.UTF-8", "LC_ALL=zh_TW.UTF-8"} << "" << chinese;
        QTest::newRow("German: no translation") << QStringList{"LANG=de_DE.UTF-8"} << "" << english;
        QTest::newRow("C") << QStringList{"LANG=C"} << "" << english;
        QTest::newRow("chosen in the menu") << chineseDesktop << "en" << english;
        // A stored language with no translation is ignored, and the session's language applies.
        QTest::newRow("a choice since gone") << chineseDesktop << "xx" << chinese;
    }
    void consoleInTheSessionsLanguage() {
        QFETCH(QStringList, environment);
        QFETCH(QString, stored);
        QFETCH(QString, firstLine);
        QTemporaryDir config;
        QVERIFY(config.isValid());
        // An empty value means no settings file exists at all.
        if (!stored.isEmpty()) {
            QVERIFY(QDir().mkpath(config.filePath("vorbel")));
            QFile settings(config.filePath("vorbel/vorbel.ini"));
            QVERIFY(settings.open(QIODevice::WriteOnly));
            settings.write("[General]\nlanguage=" + stored.toUtf8() + "\n");
        }
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        // This points the program at the temporary folder, where it reads vorbel/vorbel.ini.
        variables.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        // The test's own locale variables are removed, so only the row's variables decide the
        // language.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            variables.remove(QString::fromLatin1(name));
        }
        for (const QString& variable : environment) {
            // section splits at the first '=' only, so any later '=' stays in the value.
            variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        }
        QProcess vorbel;
        vorbel.setProcessEnvironment(variables);
        vorbel.start(QStringLiteral(VORBEL_BINARY), {QStringLiteral("--help")});
        // A program that hangs fails after 10 s instead of blocking the test run.
        QVERIFY(vorbel.waitForFinished(10000));
        QCOMPARE(vorbel.exitCode(), 0);
        // Only the first line of output is compared, up to the first newline.
        QCOMPARE(QString::fromUtf8(vorbel.readAllStandardOutput()).section(u'\n', 0, 0), firstLine);
    }
};

// The GUI-less main creates only a QCoreApplication, which is all that these text and process
// checks need.
QTEST_GUILESS_MAIN(TranslationsTest)
#include "tst_translations.moc"
