#include "businessday.h"

#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "auditcore/sysparam.h"
#include "platform/clock.h"
#include "platform/delphi.h"

namespace auditcore {

BusinessDayWindow BusinessDayWindowOf(const QString &dayText, const QString &auditTime) {
  const QDateTime anchor = platform::StrToDateTime(dayText + QLatin1Char(' ') + auditTime + QStringLiteral(":00"));
  return {anchor.addDays(-1), anchor.addSecs(-1)};
}

namespace {

bool storable(const QDate &date) { return date >= QDate(1753, 1, 1) && date <= QDate(9999, 12, 31); }

}  // namespace

QDate AuditableDay(const QString &dayText) {
  const QDate day = QDate::fromString(dayText, QStringLiteral("yyyy-MM-dd"));
  if (!day.isValid()) throw BusinessDayError(QStringLiteral("营业日“%1”不是有效的日期").arg(dayText));
  if (!storable(day.addDays(-1)) || !storable(day.addDays(1))) {
    throw BusinessDayError(QStringLiteral("营业日“%1”超出数据库可保存的日期范围（1753-01-02 至 9999-12-30）").arg(dayText));
  }
  return day;
}

QDateTime GetBusinessDay() {
  const QString current = GetSysParam(QStringLiteral("CurrYYR"), QString());
  QDateTime value;
  if (!current.trimmed().isEmpty()) {
    if (!platform::TryStrToDateTime(current, value) || !storable(value.date().addDays(-1)) ||
        !storable(value.date().addDays(1))) {
      throw BusinessDayError(QStringLiteral("系统参数 CurrYYR 的值“%1”不是可夜审的营业日，夜审已停止。请改正该参数后再夜审。")
                                 .arg(current));
    }
    return value;
  }
  if (platform::TryStrToDateTime(GetSysParam(QStringLiteral("FFirstTime"), QString()), value)) return value;
  return platform::now().addDays(-1);
}

bool LoadAuditTime() {
  SysInfo.AuditTime = GetSysParam(QStringLiteral("GDt_ZWYSSJ"), QStringLiteral("03:00"));
  if (SysInfo.AuditTime.isEmpty()) {
    ShowInfo(QStringLiteral("您还未设置夜审时间，请先设置夜审时间"));
    return false;
  }
  SysInfo.AuditMode = 1 - StrToIntSafe(GetSysParam(QStringLiteral("GBo_ZWModal"), QStringLiteral("1")), 1);
  return true;
}

}  // namespace auditcore
