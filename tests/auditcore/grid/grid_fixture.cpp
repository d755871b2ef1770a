#include "grid_fixture.h"

#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"

using auditcore::isAccess;

void InstallFixtureReport(AuditDatabase &hotel) {
  db::Connection &c = hotel.connection();
  c.execute(QStringLiteral("insert into fkfs(name) values('现金')"));
  c.execute(QStringLiteral("insert into fkfs(name) values('银行卡')"));
  c.execute(QStringLiteral("insert into 房间信息(房号, 类别) values('101', '标准间')"));
  c.execute(QStringLiteral("insert into 房间信息(房号, 类别) values('102', '豪华间')"));
  const char *payments[] = {
      "insert into syb(dh, fh, zwlx, zffs, je, zfsj, czy) values('A001', '101', '押金', '现金', 1000.5, '2024-05-02 08:00:00', 'u1')",
      "insert into syb(dh, fh, zwlx, zffs, je, zfsj, czy) values('A002', '102', '押金', '银行卡', 200, '2024-05-02 09:30:00', 'u2')",
      "insert into syb(dh, fh, zwlx, zffs, je, zfsj, czy) values('A001', '101', '结账退款', '银行卡', -20.25, '2024-05-02 10:15:00', 'u1')",
      "insert into syb(dh, fh, zwlx, zffs, je, zfsj, czy) values('B009', '101', '押金', '现金', 50, '2024-05-03 10:15:00', 'u1')",
  };
  for (const char *sql : payments) c.execute(QString::fromUtf8(sql));
  c.execute(QStringLiteral("insert into ReportList(title, ssql, csList) values('收款测试报表', "
                           "'select dh, max(fh) as fh, count(id) as bs [付款方式], sum(je) as zje, max(zfsj) as zfsj "
                           "from syb where 1=1 {1} group by dh order by dh', ' ,1,3 ')"));
  const QString id = QString::number(hotel.count(QStringLiteral("select id from ReportList where title='收款测试报表'")));
  const char *fields[] = {
      "(ReportID, SortID, field, title, FieldFormat, Width, HJFlag) values(%1, 1, 'dh', '单号', '', 19, 0)",
      "(ReportID, SortID, field, title, FieldFormat, Width, HJFlag) values(%1, 2, 'fh', '房间|房类', '[SQL:select 类别 from 房间信息 where 房号={1}]', 80, 0)",
      "(ReportID, SortID, field, title, FieldFormat, Width, HJFlag) values(%1, 3, 'bs', '笔数', '0', 20, 1)",
      "(ReportID, SortID, field, title, FieldFormat, Width, HJFlag) values(%1, 4, '[交叉表列]', '付款方式|[交叉表列]', '0.00', 70, 1)",
      "(ReportID, SortID, field, title, FieldFormat, Width, HJFlag) values(%1, 5, 'zje', '合计', '#,##0.00', 80, 1)",
      "(ReportID, SortID, field, title, FieldFormat, Width, HJFlag) values(%1, 6, 'zfsj', '最后收款', 'yyyy-mm-dd hh:nn', 110, 0)",
  };
  for (const char *f : fields) c.execute(QStringLiteral("insert into ReportField") + QString::fromUtf8(f).arg(id));
  const QString expression = isAccess() ? QStringLiteral("sum(iif(zffs=''[付款方式]'', je, 0))")
                                        : QStringLiteral("sum(case when zffs=''[付款方式]'' then je else 0 end)");
  c.execute(QStringLiteral("insert into ReportCS(ReportID, CSLX, CsList, CsValue, CsSql, sort) values(") + id +
            QStringLiteral(", '交叉表', '[SQL:select name from fkfs order by id]', '[付款方式]', '") + expression +
            QStringLiteral("', 1)"));
}

QString FixturePeriod() {
  return QStringLiteral(" and zfsj") +
         auditcore::SqlBetween(QDateTime(QDate(2024, 5, 2), QTime(0, 0)), QDateTime(QDate(2024, 5, 2), QTime(23, 59, 59)));
}
