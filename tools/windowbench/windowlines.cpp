/*
 * Runs, in a fixed order, the timed lines for the library's reading windows over three periods of
 * the work day: its 08:00 to 16:00 shift, the whole day, and the thirty days ending on it. Each
 * step sets a period, filters or a tab and presses. The room check, which moves the hotel to its
 * next business day, comes last.
 */
#include "tools/windowbench/windowlines.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "auditlib/auditlib.h"
#include "auditlib/ui/checkfrm.h"
#include "auditlib/ui/jbfrm.h"
#include "auditlib/ui/kxtfrm.h"
#include "auditlib/ui/roomcheckfrm.h"
#include "auditlib/ui/roomchecksgfrm.h"
#include "platform/clock.h"

namespace windowbench {
namespace {

using auditlib::TfrmCheck;
using auditlib::TfrmKXT;

struct Period {
  QString name;
  QDateTime start;
  QDateTime end;

  QByteArray startText() const { return start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8(); }
  QByteArray endText() const { return end.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8(); }
};

std::vector<Period> periodsOf(const QDate &day) {
  // The month starts 29 days back, so it spans 30 dates including the day itself, which is the
  // history the options require.
  const QTime last(23, 59, 59);
  return {
      {QStringLiteral("shift"), QDateTime(day, QTime(8, 0)), QDateTime(day, QTime(16, 0))},
      {QStringLiteral("day"), QDateTime(day, QTime(0, 0)), QDateTime(day, last)},
      {QStringLiteral("month"), QDateTime(day.addDays(-29), QTime(0, 0)), QDateTime(day, last)},
  };
}

template <typename Window>
Step in(const QString &name, std::function<void(Window &)> press) {
  // The cast relies on drive passing only widgets whose class inherits the run's windowClass, so
  // Window must be that class.
  return {name, [press](QWidget &window) { press(static_cast<Window &>(window)); }};
}

void setPeriod(QDateTimeEdit *start, QDateTimeEdit *end, const Period &p) {
  start->setDateTime(p.start);
  end->setDateTime(p.end);
}

void checkInReport(TimedWindows &timed, const BenchSubjects &s, const std::vector<Period> &periods) {
  std::vector<Step> steps;
  for (const Period &p : periods) {
    steps.push_back(in<TfrmKXT>(QStringLiteral("VK_KTXBB search, ") + p.name, [p](TfrmKXT &w) {
      setPeriod(w.dtStart, w.dtEnd, p);
      w.btnSearch->click();
    }));
  }
  // Every filter search uses the month, the widest period.
  const Period &month = periods.back();
  const struct {
    const char *name;
    QString bill, room, guest;
  } filters[] = {{"bill", s.bill, {}, {}}, {"room", {}, s.room, {}}, {"guest", {}, {}, s.guest}, {"all three", s.bill, s.room, s.guest}};
  for (const auto &f : filters) {
    steps.push_back(in<TfrmKXT>(QStringLiteral("VK_KTXBB search, month, filter ") + QLatin1String(f.name), [=](TfrmKXT &w) {
      setPeriod(w.dtStart, w.dtEnd, month);
      w.txtDH->setText(f.bill);
      w.txtFH->setText(f.room);
      w.txtName->setText(f.guest);
      w.btnSearch->click();
    }));
  }
  timed.run(QStringLiteral("VK_KTXBB open"), TfrmKXT::staticMetaObject, [] { VK_KTXBB(1, "开房续住撤单报表"); }, {}, steps);
}

void reconciliation(TimedWindows &timed, const BenchSubjects &s, const Period &p) {
  const QString prefix = QStringLiteral("VK_JBCheck ") + p.name + QStringLiteral(", ");
  std::vector<Step> steps;
  // The name for tab index tab is tabs[tab - 1], so the page at index 0 gets no step.
  const char *tabs[] = {"tab 收付款明细", "tab 应上缴明细", "tab 未上缴明细", "tab 营业汇总", "tab 异常情况"};
  for (int tab = 1; tab <= 5; ++tab) {
    steps.push_back(in<TfrmCheck>(prefix + QString::fromUtf8(tabs[tab - 1]),
                                  [tab](TfrmCheck &w) { w.RzPageControl1->setCurrentIndex(tab); }));
  }
  // Held outside the export's lambda, which passes a pointer into it; the lambda runs within
  // timed.run, while who still lives.
  const QByteArray who = s.shiftOperator.toUtf8();
  timed.run(prefix + QStringLiteral("open"), TfrmCheck::staticMetaObject,
            [&] { VK_JBCheck(1, p.startText().constData(), p.endText().constData(), who.constData()); }, {}, steps);
}

void summaryOnly(TimedWindows &timed, const std::vector<Period> &periods) {
  std::vector<Step> steps;
  for (const Period &p : periods) {
    steps.push_back(in<TfrmCheck>(QStringLiteral("VK_JBCheck summary only, search ") + p.name, [p](TfrmCheck &w) {
      setPeriod(w.dtStart, w.dtEnd, p);
      w.btnSearch->click();
    }));
  }
  // The window's first query waits for its timer; it is run at once here, so
  // that the line holds the work and not the wait.
  const auto firstQuery = [](QWidget &window) {
    auto &w = static_cast<TfrmCheck &>(window);
    // Stopped first so that the timer cannot run the query again later in the line.
    w.Timer1->stop();
    w.Timer1Timer();
  };
  timed.run(QStringLiteral("VK_JBCheck summary only, open (today's period)"), TfrmCheck::staticMetaObject,
            [&] { VK_JBCheck(1, periods.front().startText().constData(), periods.front().endText().constData(), "***"); },
            firstQuery, steps);
}

}  // namespace

void runWindowLines(TimedWindows &timed, const BenchSubjects &s) {
  // Built on workDay, the day before lastDay, because that business day's shifts fall on the
  // earlier date.
  const std::vector<Period> periods = periodsOf(s.workDay());
  // Opened untimed first, so the first timed line does not carry the process's one-time setup.
  timed.warmUp(auditlib::TFrmRoomCheckSG::staticMetaObject, [] { SGRoomCheck(1, "bench"); });
  timed.run(QStringLiteral("SGRoomCheck open"), auditlib::TFrmRoomCheckSG::staticMetaObject, [] { SGRoomCheck(1, "bench"); },
            {}, {});
  const Period &shift = periods.front();
  const QByteArray who = s.shiftOperator.toUtf8();
  {
    // Opened as the shift hands over: its handover period is the shift itself.
    const platform::ClockOverride atShiftEnd(shift.end);
    // Runs while the clock override set just above stands at the shift's end.
    timed.run(QStringLiteral("VK_JB open (handover and finance tabs)"), auditlib::TfrmJB::staticMetaObject,
              [&] { VK_JB(1, shift.startText().constData(), shift.endText().constData(), who.constData()); }, {},
              {in<auditlib::TfrmJB>(QStringLiteral("VK_JB tab finance"),
                                    [](auditlib::TfrmJB &w) { w.RzPageControl1->setCurrentIndex(1); })});
  }
  checkInReport(timed, s, periods);
  // One set of reconciliation lines per period, each an open line plus five tab steps.
  for (const Period &p : periods) reconciliation(timed, s, p);
  // The summary-only window opens on the shift period and then searches each period in turn.
  summaryOnly(timed, periods);
  // Last, as it moves the hotel on to its next business day.
  timed.run(QStringLiteral("ShowVKRoomCheck open"), auditlib::TfrmRoomCheck::staticMetaObject,
            [] { ShowVKRoomCheck(1, "bench"); }, {},
            {in<auditlib::TfrmRoomCheck>(QStringLiteral("ShowVKRoomCheck start (audits the business day shown)"),
                                         [](auditlib::TfrmRoomCheck &w) { w.RzBitBtn2->click(); })});
}

}  // namespace windowbench
