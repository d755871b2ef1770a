#include "reportschema.h"

#include <QStringList>

#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "auditcore/sysparam.h"
#include "db/core/error.h"
#include "platform/logging.h"

namespace auditcore {
namespace {

// One run over the upgrade's steps. A checking run only looks, and ends at
// the first step that finds work (raising WorkFound), so that a database that
// lacks nothing is confirmed without taking the write lock. An applying run
// does the work.
class UpgradeRun {
 public:
  enum class Mode { Check, Apply };
  struct WorkFound {};
  UpgradeRun(Mode mode, ShiftHandInColumns handInColumns) : mode_(mode), handInColumns_(handInColumns) {}

  void steps();

 private:
  // Asked by a step that found work: true when this run makes the change; a
  // checking run ends here instead.
  bool change() {
    if (mode_ == Mode::Check) throw WorkFound{};
    return true;
  }
  bool createTable(const QString &table, const QString &columns);
  void createLookupIndex(const QString &index, const QString &table, const QString &columns);
  void createLookupIndexes();
  void createDayIndex(const QString &table, const QString &columns, bool tableCreated);
  bool addColumns(const QString &table, std::initializer_list<QString> definitions,
                  std::initializer_list<QString> fills = {});
  void seedCashHandIn();

  const Mode mode_;
  const ShiftHandInColumns handInColumns_;
};

// True when the table was missing and has been created.
bool UpgradeRun::createTable(const QString &table, const QString &columns) {
  if (dm->TableExists(table) || !change()) return false;
  dm->ExecSql(QStringLiteral("create table ") + table + QLatin1Char('(') + SqlIdColumn() + QStringLiteral(", ") + columns +
              QLatin1Char(')'));
  qCInfo(lcSchema).noquote() << "created table" << table;
  return true;
}

// Our indexes carry a prefix of their own, so that none meets an index the
// front desk or a reseller made on the same table. An index of the earlier
// plain name is one an earlier version of this program made: it serves.
const QString kIndexPrefix = QStringLiteral("IX_NightAudit_");

bool indexExists(const QString &index) {
  const QString names = QuotedStr(kIndexPrefix + index) + QLatin1Char(',') + QuotedStr(QStringLiteral("IX_") + index);
  // Only the embedded engine and SQL Server can list indexes; an Access file
  // gets its index together with its table.
  if (dm->connection()->settings().isEmbedded()) {
    return !dm->connection()
                ->select(QStringLiteral("select name from sqlite_master where type='index' and name in (") + names + QLatin1Char(')'))
                .isEmpty();
  }
  if (isAccess()) return true;
  return !dm->connection()->select(QStringLiteral("select name from sysindexes where name in (") + names + QLatin1Char(')')).isEmpty();
}

// Our indexes only speed reads up: one the database refuses (a login without
// the right, a name already taken) is told in the log and the upgrade goes on.
void createIndex(const QString &index, const QString &table, const QString &columns) {
  const QString name = kIndexPrefix + index;
  try {
    dm->ExecSql(QStringLiteral("create index ") + name + QStringLiteral(" on ") + table + QStringLiteral(" (") + columns +
                QLatin1Char(')'));
    qCInfo(lcSchema).noquote() << "created index" << name;
  } catch (const db::Error &error) {
    if (error.connectionLost()) throw;
    qCWarning(lcSchema).noquote() << "index" << name << "on" << table << "not created, reads go on without it:"
                                  << error.message();
  }
}

// An index that speeds a read of the night audit and changes no result: made
// when missing, checked on its own so that an upgrade cut short completes it.
// A table or column the front desk lacks is left to the step that reads it to
// report.
void UpgradeRun::createLookupIndex(const QString &index, const QString &table, const QString &columns) {
  if (!dm->TableExists(table) || indexExists(index)) return;
  for (const QString &column : columns.split(QStringLiteral(", "))) {
    if (!dm->ColumnExists(table, column)) return;
  }
  if (!change()) return;
  createIndex(index, table, columns);
}

// The month and year figures of the income report and the room analysis read
// a range of days; these indexes hold every column those reads touch, so the
// rows of the range are read from the index alone. The front desk's tables are
// read by time within the business day.
void UpgradeRun::createLookupIndexes() {
  createLookupIndex(QStringLiteral("Rep_KF_FK_item"), QStringLiteral("Rep_KF_FK"),
                    QStringLiteral("xmlb, iFlag, idate, je"));
  createLookupIndex(QStringLiteral("Rep_KF_YY_period"), QStringLiteral("Rep_KF_YY"),
                    QStringLiteral("iFlag, idate, dh, jffs, lx, fh, fz, isGZ"));
  // A row of the room analysis reads its own check-in mode, guest kind or
  // rooms: led by that column, the index hands over just those rows, day by day.
  for (const char *column : {"jffs", "lx", "fh"}) {
    createLookupIndex(QStringLiteral("Rep_KF_YY_") + QLatin1String(column), QStringLiteral("Rep_KF_YY"),
                      QStringLiteral("iFlag, %1, idate, dh, fz, isGZ").arg(QLatin1String(column)));
  }
  // Each audit first deletes the day's rows of these two, as it rebuilds them.
  createLookupIndex(QStringLiteral("Rep_KF_YYSR_day"), QStringLiteral("Rep_KF_YYSR"), QStringLiteral("idate"));
  createLookupIndex(QStringLiteral("Rep_KF_FWFX_day"), QStringLiteral("Rep_KF_FWFX"), QStringLiteral("idate"));
  createLookupIndex(QStringLiteral("zwb_rzrq"), QStringLiteral("zwb"), QStringLiteral("rzrq"));
  // A bill's charges and payments of the business day: the house bill holds
  // every day of the hotel's life, so its day is found by bill and time together.
  createLookupIndex(QStringLiteral("zwb_dh_rzrq"), QStringLiteral("zwb"), QStringLiteral("dh, rzrq"));
  createLookupIndex(QStringLiteral("syb_dh_zfsj"), QStringLiteral("syb"), QStringLiteral("dh, zfsj"));
  createLookupIndex(QStringLiteral("syb_zfsj"), QStringLiteral("syb"), QStringLiteral("zfsj"));
  createLookupIndex(QStringLiteral("syb_zwlx"), QStringLiteral("syb"), QStringLiteral("zwlx, zfsj"));
  createLookupIndex(QStringLiteral("rzmx_JZDate"), QStringLiteral("rzmx"), QStringLiteral("JZDate"));
  // The shift windows read a period's charges by posting date, stays by
  // arrival or departure and deposits by payment time: without these every such read walks
  // the hotel's whole history. None leads with a column the night audit
  // narrows its reads by, so its plans stay as they were.
  createLookupIndex(QStringLiteral("zwb_RZRQ_0"), QStringLiteral("zwb"), QStringLiteral("RZRQ_0"));
  createLookupIndex(QStringLiteral("zwb_deposit"), QStringLiteral("zwb"), QStringLiteral("xmdm, fksj"));
  createLookupIndex(QStringLiteral("rzmx_ldate"), QStringLiteral("rzmx"), QStringLiteral("ldate"));
  createLookupIndex(QStringLiteral("rzmx_lddate"), QStringLiteral("rzmx"), QStringLiteral("lddate"));
  // The handover window sums a period's payments by method; holding the
  // amount, this index answers each sum from the period's own entries.
  createLookupIndex(QStringLiteral("syb_zffs"), QStringLiteral("syb"), QStringLiteral("zffs, zfsj, je"));
  createLookupIndex(QStringLiteral("syslog_sj"), QStringLiteral("syslog"), QStringLiteral("sj"));
  // The hand-in to finance sums the report's payments since the last hand-in,
  // by payment time within the view the hotel reports in.
  createLookupIndex(QStringLiteral("Rep_KF_FK_zfsj"), QStringLiteral("Rep_KF_FK"), QStringLiteral("iFlag, zfsj"));
  // The reconciliation window reads the stays settled in a shift by their
  // settlement time, or by checkout time where there is none: on (JZDate,
  // TFSJ) each is one range of the index. It reads hung bills by checkout
  // time, and the deposits still held by kind and open bill.
  createLookupIndex(QStringLiteral("rzxx_JZDate"), QStringLiteral("rzxx"), QStringLiteral("JZDate, TFSJ"));
  createLookupIndex(QStringLiteral("rzxx_tfsj"), QStringLiteral("rzxx"), QStringLiteral("tfsj"));
  createLookupIndex(QStringLiteral("syb_zwlx_dh"), QStringLiteral("syb"), QStringLiteral("zwlx, dh"));
  // The few open bills are found by reading the state of every stay; this
  // narrow index is read for that instead of the wide table. It is not led by
  // the state: nearly every stay is closed, and an index by state would be
  // taken for a short read by every search for closed stays.
  createLookupIndex(QStringLiteral("rzxx_state"), QStringLiteral("rzxx"), QStringLiteral("id, zt, dh"));
  // The business summary finds the first room-rent line of a stay among the
  // lines naming the same first bill and room.
  createLookupIndex(QStringLiteral("zwb_first"), QStringLiteral("zwb"), QStringLiteral("dh_0, fh_0"));
}

// The night audit reads these tables by day and bill; without an index every
// read scans all the history the tables hold. Checked apart from the table, so
// that a run cut off between the two still ends with both.
void UpgradeRun::createDayIndex(const QString &table, const QString &columns, bool tableCreated) {
  const QString index = table + QStringLiteral("_day");
  if ((!tableCreated && indexExists(index)) || !change()) return;
  createIndex(index, table, columns);
}

// Adds whichever of the columns ("name type") are missing, in one statement;
// the fill statements run only when the first column, the one the front desk
// tests for, was among them. True when it was.
bool UpgradeRun::addColumns(const QString &table, std::initializer_list<QString> definitions,
                            std::initializer_list<QString> fills) {
  QStringList missing;
  for (const QString &definition : definitions) {
    if (!dm->ColumnExists(table, definition.section(QLatin1Char(' '), 0, 0))) missing << definition;
  }
  if (missing.isEmpty() || !change()) return false;
  dm->ExecSql(QStringLiteral("alter table ") + table + QStringLiteral(" add ") + missing.join(QLatin1Char(',')));
  qCInfo(lcSchema).noquote() << "added to" << table << "the columns" << missing.join(QStringLiteral(", "));
  if (missing.first() != *definitions.begin()) return false;
  for (const QString &fill : fills) dm->ExecSql(fill);
  return true;
}

void seedPaymentGroups() {
  struct Group {
    const char *xmlx;
    const char *names;
    int firstSortId;
  };
  const Group groups[] = {{"收款", "押金,定金,消费,收款,结账补交,会员充值,挂账结算", 0},
                          {"退款", "结账退款,撤消结账,撤单退款", 100}};
  for (const Group &group : groups) {
    QStringList names;
    SplitStr(QString::fromUtf8(group.names), QStringLiteral(","), &names);
    for (int i = 0; i < names.size(); ++i) {
      dm->ExecSql(QStringLiteral("insert into Rep_xmlx(xmlx, name, sortid) values('") + QString::fromUtf8(group.xmlx) +
                  QStringLiteral("',") + QuotedStr(names[i]) + QStringLiteral(", ") + QString::number(group.firstSortId + i) +
                  QLatin1Char(')'));
    }
  }
}

// A database that never had a hand-in gets one made from its latest shift
// handover's cash, so that the first real hand-in counts only what came after.
void UpgradeRun::seedCashHandIn() {
  db::Query &query = dm->qryTemp;
  OpenQuery(query, QStringLiteral("select top 1 id from jbsj"));
  if (!query.active() || !query.isEmpty()) return;
  OpenQuery(query, QStringLiteral("select * from jjb a, jbmx b where a.id=b.jjid and b.zffs='现金' order by a.idate desc, a.id desc"));
  if (!query.active() || query.isEmpty() || !change()) return;
  query.first();
  const QString handedOver = QuotedStr(query.fieldByName(QStringLiteral("idate")).asString());
  dm->ExecSql(QStringLiteral("insert into jbsj(idate, czy, cwczy, sjend, srje, sjje, sfje, syje, bz) values(") + handedOver +
              QLatin1Char(',') + QuotedStr(query.fieldByName(QStringLiteral("jbczy")).asString()) + QLatin1Char(',') +
              QuotedStr(query.fieldByName(QStringLiteral("sbczy")).asString()) + QLatin1Char(',') + handedOver +
              QStringLiteral(",0,") + query.fieldByName(QStringLiteral("sjje")).asMoney().toString() + QLatin1Char(',') +
              query.fieldByName(QStringLiteral("xfbyj")).asMoney().toString() + QStringLiteral(",0,'升级自动生成')"));
}

// Whether tzfj already has the width the upgrade gives it. A server that
// cannot say is widened, as before.
bool tzfjIsWide() {
  try {
    const db::ResultSet width = dm->connection()->select(
        QStringLiteral("select character_maximum_length from information_schema.columns "
                       "where table_name='Rep_KF_YY' and column_name='tzfj'"));
    return width.rowCount() == 1 && width.field(0, 0).asInteger() >= 1000;
  } catch (const db::Error &) {
    return false;
  }
}

void UpgradeRun::steps() {
  createTable(QStringLiteral("Rep_KF_GZLOG"),
              QStringLiteral("ZDRQ datetime, idate datetime, ZT int, IP varchar(30), bz varchar(250)"));
  createDayIndex(QStringLiteral("Rep_KF_YY"), QStringLiteral("idate, dh"),
                 createTable(QStringLiteral("Rep_KF_YY"),
                             QStringLiteral("idate datetime, dh varchar(30), fh varchar(30), name varchar(250), ldate datetime, "
                                            "lddate datetime, jffs varchar(30), fj money, fz money, xf money, hj money, "
                                            "tzfj varchar(250), bz varchar(250), zt varchar(30), xyhyname varchar(150), "
                                            "lx varchar(30), iFlag int, ts varchar(30)")));
  if (SysInfo.DbKind == 1 && !tzfjIsWide() && change()) {
    dm->ExecSql(QStringLiteral("alter table Rep_KF_YY alter column tzfj varchar(1000) "));
  }
  createDayIndex(QStringLiteral("Rep_KF_FK"), QStringLiteral("idate, dh"),
                 createTable(QStringLiteral("Rep_KF_FK"),
                             QStringLiteral("idate datetime, dh varchar(30), fh varchar(250), zfsj datetime, xmlx varchar(150), "
                                            "xmlb varchar(150), zffs varchar(30), je money, iFlag int")));
  createTable(QStringLiteral("Rep_KF_YYSR"),
              QStringLiteral("idate datetime, xm varchar(150), jrje money, zrje money, qnjrje money, dyje money, "
                             "syje money, dnje money, qndyje money, iFlag int"));
  createTable(QStringLiteral("Rep_KF_FWFX"),
              QStringLiteral("idate datetime, xm varchar(150), fs money, rzl money, fz money, fj money, dyfs money, "
                             "dyrzl money, dyfz money, dyfj money, syfs money, syrzl money, syfz money, syfj money, "
                             "bnfs money, bnrzl money, bnfz money, bnfj money, sndyfs money, sndyrzl money, "
                             "sndyfz money, sndyfj money, iFlag int"));
  addColumns(QStringLiteral("Rep_KF_YY"), {QStringLiteral("isGZ int")}, {QStringLiteral("update Rep_KF_YY set isGZ=1")});
  addColumns(QStringLiteral("Rep_KF_YY"), {QStringLiteral("rzrq datetime")});
  if (addColumns(QStringLiteral("RZMX"), {QStringLiteral("JZDate datetime")}) && !isAccess()) {
    dm->ExecSql(QStringLiteral("update rzmx set jzdate=b.tfsj from rzmx a,rzxx b where a.dh=b.dh and b.zt=2 and a.zt=2 and a.jzdate is null"));
  }
  createTable(QStringLiteral("Rep_KF_JB"),
              QStringLiteral("xmmc varchar(150), sl money, je money, iIndex Integer, tempflag varchar(50)"));
  if (createTable(QStringLiteral("Rep_xmlx"), QStringLiteral("xmlx varchar(50), name varchar(50), sortid integer"))) {
    seedPaymentGroups();
  }
  createTable(QStringLiteral("jbsj"),
              QStringLiteral("idate datetime, czy varchar(50), CWCZY varchar(50), sjStart datetime, sjEnd datetime, "
                             "SRJE money, SJJE money, SFJE money, SYJE money, bz varchar(250)"));
  seedCashHandIn();
  createTable(QStringLiteral("zwsyb"),
              QStringLiteral("dh varchar(16), zwid int, syid int, fkfs varchar(50), fkje money, idate datetime, "
                             "zwdate datetime, syy varchar(30), bz varchar(250), lx int, fx int, jz int"));
  addColumns(QStringLiteral("rzxx"), {QStringLiteral("iGZ int")});
  addColumns(QStringLiteral("zwb"), {QStringLiteral("SYIDs varchar(250)")});
  addColumns(QStringLiteral("zwb"), {QStringLiteral("YFJE money")});
  addColumns(QStringLiteral("syb"), {QStringLiteral("YJYE money"), QStringLiteral("YJYE0 money")});
  addColumns(QStringLiteral("syb"), {QStringLiteral("iFZKZGZ int")});
  addColumns(QStringLiteral("zwsyb"), {QStringLiteral("zwdate datetime")});
  addColumns(QStringLiteral("rzmx"), {QStringLiteral("samefh int")}, {QStringLiteral("update rzmx set samefh=0")});
  if (handInColumns_ == ShiftHandInColumns::Add) {
    addColumns(QStringLiteral("jjb"),
               {QStringLiteral("AutoSJJE money"), QStringLiteral("SJSJJE money"), QStringLiteral("BYJE money")});
  }
  createLookupIndexes();
}

bool upgradeHasWork(ShiftHandInColumns handInColumns) {
  try {
    UpgradeRun(UpgradeRun::Mode::Check, handInColumns).steps();
    return false;
  } catch (const UpgradeRun::WorkFound &) {
    return true;
  }
}

}  // namespace

void UpgradeReportSchema(ShiftHandInColumns handInColumns) {
  try {
    db::Connection *connection = dm->connection();
    // The embedded engine changes its schema inside a transaction, so a run
    // that is cut off (a kill, a full disk) leaves the database as it was and
    // the next run starts from a whole state. The write lock that transaction
    // takes is asked for only when a first look found work: the calls that
    // find the schema whole (nearly all) never wait behind the front desk's
    // writes. A transaction the caller opened is left to the caller.
    if (connection && connection->settings().isEmbedded() && !connection->inTransaction()) {
      if (!upgradeHasWork(handInColumns)) return;
      db::Transaction transaction(*connection);
      UpgradeRun(UpgradeRun::Mode::Apply, handInColumns).steps();
      transaction.commit();
      return;
    }
    UpgradeRun(UpgradeRun::Mode::Apply, handInColumns).steps();
  } catch (const db::Error &e) {
    throw db::Error(QStringLiteral("report schema upgrade: ") + e.message(), e.sql(), e.kind(), e.position());
  }
}

}  // namespace auditcore
