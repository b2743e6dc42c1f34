/*
 * Feeds the statistics window, reading everything from HistoryQueries over the history file. It
 * provides a chosen day's summary rows and timeline spans, a 7- or 30-day bar chart that always
 * ends today, CSV export and clearing. Changing the day rereads only that day and moves the
 * selected mark on the bars, while changing the range rereads the bars. "Today" is taken from the
 * clock in the clock's own time zone. Export tries the portal file chooser first and falls back to
 * a QFileDialog when the portal is unavailable. Both paths end in exportTo, whose outcome, like
 * clearing's, lands in the notice.
 */
#include "ui/statistics/StatisticsModel.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QWindow>
#include <QSaveFile>
#include <QTimeZone>

#include <algorithm>

#include "history/HistoryQueries.h"
#include "history/HistoryStore.h"
#include "history/HistoryTexts.h"
#include "platform/Clock.h"
#include "platform/PortalFileChooser.h"
#include "ui/statistics/StatisticsTexts.h"

namespace {
// One hour in milliseconds, 3,600,000, the unit of the bar scale.
constexpr qint64 kHourMs = 3600 * 1000;

// Uses the offset stored with the span rather than the current zone, so a span keeps the
// wall-clock time it had when recorded.
QString localClock(const QDateTime& utc, int offset) {
    return utc.toOffsetFromUtc(offset).toString(QStringLiteral("HH:mm"));
}
}  // namespace

StatisticsModel::StatisticsModel(const QString& historyPath, const Clock& clock, QString notice,
                                 QObject* parent)
    : QObject(parent),
      queries_(std::make_unique<HistoryQueries>(historyPath)),
      clock_(clock),
      notice_(std::move(notice)) {
    // day_ must be set before readBars, which marks the bar for day_ as selected.
    day_ = today();
    readDay();
    readBars();
}

StatisticsModel::~StatisticsModel() = default;

QDate StatisticsModel::today() const {
    return clock_.now().toTimeZone(clock_.timeZone()).date();
}

QString StatisticsModel::dayTitle() const {
    const QDate now = today();
    // Today and yesterday get their own wording around the plain day title; any other day shows
    // the title alone.
    if (day_ == now) {
        return StatisticsTexts::today(StatisticsTexts::dayTitle(day_));
    }
    if (day_ == now.addDays(-1)) {
        return StatisticsTexts::yesterday(StatisticsTexts::dayTitle(day_));
    }
    return StatisticsTexts::dayTitle(day_);
}

bool StatisticsModel::canGoForward() const {
    // Stops navigation at today; previousDay has no lower bound.
    return day_ < today();
}

QVariantMap StatisticsModel::texts() const {
    using T = StatisticsTexts;
    return {{QStringLiteral("previousDay"), T::previousDay()},
            {QStringLiteral("nextDay"), T::nextDay()},
            {QStringLiteral("timeline"), T::timeline()},
            {QStringLiteral("sitting"), T::legendSitting()},
            {QStringLiteral("rest"), T::legendRest()},
            {QStringLiteral("pause"), T::legendPause()},
            {QStringLiteral("dnd"), T::legendDnd()},
            {QStringLiteral("longest"), T::longest()},
            {QStringLiteral("week"), T::week()},
            {QStringLiteral("month"), T::month()},
            {QStringLiteral("exportCsv"), T::exportCsv()},
            {QStringLiteral("clear"), T::clear()},
            {QStringLiteral("clearQuestion"), T::clearQuestion()},
            {QStringLiteral("clearConfirm"), T::clearConfirm()},
            {QStringLiteral("cancel"), T::cancel()}};
}

void StatisticsModel::previousDay() {
    setDay(day_.addDays(-1));
}

void StatisticsModel::nextDay() {
    if (canGoForward()) {
        setDay(day_.addDays(1));
    }
}

void StatisticsModel::setDay(const QDate& day) {
    // The same day returns early, with no reread and no signals.
    if (day == day_) {
        return;
    }
    day_ = day;
    readDay();
    markChosenDay();
}

void StatisticsModel::markChosenDay() {
    // The bars end today whichever day is shown: only the mark moves.
    for (int i = 0; i < bars_.size(); ++i) {
        // toMap returns a copy, so each map is changed and written back. barDays_ runs parallel to
        // bars_, and value(i) yields an invalid date if it were shorter, which marks nothing.
        QVariantMap bar = bars_.at(i).toMap();
        bar.insert(QStringLiteral("selected"), barDays_.value(i) == day_);
        bars_[i] = bar;
    }
    emit barsChanged();
}

void StatisticsModel::showRange(int days) {
    // Any range other than 7 or 30, or the current one, is ignored.
    if ((days == 7 || days == 30) && days != range_) {
        range_ = days;
        readBars();
    }
}

void StatisticsModel::readDay() {
    const DaySummary day = queries_->summaryOf(day_);
    const auto row = [](const QString& label, const QString& value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    summary_ = {
        row(StatisticsTexts::sitting(), StatisticsTexts::duration(day.sittingMs)),
        row(StatisticsTexts::periods(), StatisticsTexts::times(day.sittingPeriods)),
        row(StatisticsTexts::longest(), StatisticsTexts::duration(day.longestMs)),
        row(StatisticsTexts::breaks(),
            StatisticsTexts::breaksLine(day.breaksAfterReminder, day.naturalBreaks)),
        row(StatisticsTexts::reminders(),
            StatisticsTexts::remindersLine(day.remindersHeld, day.remindersPostponed)),
    };
    spans_.clear();
    for (const HistorySpan& span : queries_->spansOn(day_)) {
        const QString kind = HistoryStore::kindName(span.kind);
        spans_.append(QVariantMap{
            {QStringLiteral("kind"), kind},
            {QStringLiteral("from"), span.startInDay(day_)},
            {QStringLiteral("to"), span.endInDay(day_)},
            {QStringLiteral("name"),
             StatisticsTexts::spanName(HistoryTexts::kindLabel(kind),
                                       localClock(span.start, span.startOffset),
                                       localClock(span.end, span.endOffset))},
        });
    }
    emit dayChanged();
}

void StatisticsModel::readBars() {
    const QList<DayTotal> totals = queries_->totals(today(), range_);
    // most spans both sittingMs and longestMs, so neither bar overflows the scale. The sums and
    // count cover only days with sitting time, so empty days do not drag the average down.
    qint64 most = 0;
    qint64 sitting = 0;
    qint64 longest = 0;
    int recorded = 0;
    for (const DayTotal& total : totals) {
        most = std::max(most, std::max(total.sittingMs, total.longestMs));
        if (total.sittingMs > 0) {
            sitting += total.sittingMs;
            longest += total.longestMs;
            ++recorded;
        }
    }
    // A whole number of hours at the top, at least one.
    const qint64 scale = std::max<qint64>((most + kHourMs - 1) / kHourMs, 1) * kHourMs;
    bars_.clear();
    barDays_.clear();
    for (const DayTotal& total : totals) {
        barDays_.append(total.day);
        // sitting and longest are fractions of the scale, from 0 to 1, so the view can size bars
        // without knowing hours.
        bars_.append(QVariantMap{
            {QStringLiteral("label"), StatisticsTexts::barLabel(total.day)},
            {QStringLiteral("sitting"), double(total.sittingMs) / scale},
            {QStringLiteral("longest"), double(total.longestMs) / scale},
            {QStringLiteral("name"),
             StatisticsTexts::barName(total.day, total.sittingMs, total.longestMs)},
            {QStringLiteral("selected"), total.day == day_},
        });
    }
    scaleText_ = StatisticsTexts::duration(scale);
    // The averages use integer division of milliseconds by the number of recorded days, not by the
    // range length.
    averageText_ = recorded == 0 ? StatisticsTexts::noHistory()
                                 : StatisticsTexts::average(range_, recorded, sitting / recorded,
                                                            longest / recorded);
    emit barsChanged();
}

void StatisticsModel::chooseAndExport() {
    // The window the chooser belongs to: the view the model was made for.
    auto* window = qobject_cast<QWindow*>(parent());
    // The chooser is a child of the model, so it is freed with the model at the latest.
    auto* chooser = new PortalFileChooser(desktopBus_, this);
    connect(chooser, &PortalFileChooser::chosen, this, &StatisticsModel::exportTo);
    connect(chooser, &PortalFileChooser::notLocal, this,
            [this](const QString& uri) { setNotice(StatisticsTexts::exportFailed(uri)); });
    // When the portal cannot be reached, the same export runs through a Qt dialog.
    connect(chooser, &PortalFileChooser::unavailable, this, &StatisticsModel::chooseInDialog);
    // The portal's parent-window field takes "x11:" plus the hex window id, and only under xcb;
    // elsewhere it stays empty.
    chooser->saveFile({
        window && QGuiApplication::platformName() == QStringLiteral("xcb")
            ? QStringLiteral("x11:%1").arg(window->winId(), 0, 16)
            : QString(),
        StatisticsTexts::exportTitle(),
        StatisticsTexts::exportName(),
        QDir::homePath(),
        StatisticsTexts::exportFilterName(),
        StatisticsTexts::exportPattern(),
    });
}

void StatisticsModel::chooseInDialog() {
    // Open, not exec(): no nested event loop under the window's own.
    auto* dialog = new QFileDialog(nullptr, StatisticsTexts::exportTitle(),
                                   QDir::home().filePath(StatisticsTexts::exportName()),
                                   StatisticsTexts::exportFilter());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // With no parent, the dialog frees itself on close, or when the model is destroyed (below).
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &StatisticsModel::exportTo);
    // Gone with the window whose export it was for.
    connect(this, &QObject::destroyed, dialog, &QObject::deleteLater);
    // In front of the statistics window, which stays above others, and
    // holding it until answered, as the portal's chooser does.
    if (auto* window = qobject_cast<QWindow*>(parent())) {
        // winId forces the native window to exist, so windowHandle below is not null.
        dialog->winId();
        dialog->windowHandle()->setTransientParent(window);
        dialog->setWindowModality(Qt::WindowModal);
    }
    dialog->open();
}

bool StatisticsModel::exportTo(const QString& file) {
    // Whole or not at all: a failed export leaves what was there.
    QSaveFile out(file);
    // Short-circuits: a failed open skips the export, and commit runs only after a full export. An
    // uncommitted QSaveFile discards its temporary file, so the target is left untouched.
    const bool done = out.open(QIODevice::WriteOnly) && queries_->exportCsv(out) && out.commit();
    setNotice(done ? StatisticsTexts::exported(file) : StatisticsTexts::exportFailed(file));
    return done;
}

void StatisticsModel::clearHistory() {
    // Both views are reread whether or not clearing succeeded, so they show what the store now
    // holds.
    const bool done = queries_->clear();
    setNotice(done ? StatisticsTexts::cleared() : StatisticsTexts::clearFailed());
    readDay();
    readBars();
}

void StatisticsModel::setNotice(const QString& notice) {
    // Emits on every call, even when the text is unchanged.
    notice_ = notice;
    emit noticeChanged();
}
