#include "tools/auditbench/benchhotel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cstdio>

#include "auditcore/businessday.h"
#include "db/backends/database_file.h"
#include "db/core/error.h"
#include "auditcore/datamodule.h"
#include "auditcore/nightaudit.h"
#include "auditcore/reportschema.h"
#include "auditcore/sysinfo.h"
#include "tools/hotelgen/hotelgen.h"
#include "tools/hotelgen/partialdatabase.h"

namespace auditbench {
namespace {

QString fileOf(const QString &folder, const QString &name) { return folder + QLatin1Char('/') + name + QStringLiteral(".db"); }

QString dayText(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

// Every report table's rows of `model`, copied to each earlier day of the
// history with their dates moved by as many days.
void copyReportRows(db::Connection &connection, const QDate &first, const QDate &model) {
  const struct {
    const char *table;
    const char *columns;
    const char *dated;  // the columns' values, dates moved by :k days
  } tables[] = {
      {"Rep_KF_YY", "idate,dh,fh,name,ldate,lddate,jffs,fj,fz,xf,hj,tzfj,bz,zt,xyhyname,lx,iFlag,ts,isGZ,rzrq",
       "dateadd(day,-:k,idate),dh,fh,name,dateadd(day,-:k,ldate),dateadd(day,-:k,lddate),jffs,fj,fz,xf,hj,tzfj,bz,zt,"
       "xyhyname,lx,iFlag,ts,isGZ,dateadd(day,-:k,rzrq)"},
      {"Rep_KF_FK", "idate,dh,fh,zfsj,xmlx,xmlb,zffs,je,iFlag",
       "dateadd(day,-:k,idate),dh,fh,dateadd(day,-:k,zfsj),xmlx,xmlb,zffs,je,iFlag"},
      {"Rep_KF_YYSR", "idate,xm,jrje,zrje,qnjrje,dyje,syje,dnje,qndyje,iFlag",
       "dateadd(day,-:k,idate),xm,jrje,zrje,qnjrje,dyje,syje,dnje,qndyje,iFlag"},
      {"Rep_KF_FWFX",
       "idate,xm,fs,rzl,fz,fj,dyfs,dyrzl,dyfz,dyfj,syfs,syrzl,syfz,syfj,bnfs,bnrzl,bnfz,bnfj,sndyfs,sndyrzl,sndyfz,"
       "sndyfj,iFlag",
       "dateadd(day,-:k,idate),xm,fs,rzl,fz,fj,dyfs,dyrzl,dyfz,dyfj,syfs,syrzl,syfz,syfj,bnfs,bnrzl,bnfz,bnfj,sndyfs,"
       "sndyrzl,sndyfz,sndyfj,iFlag"},
  };
  // Oldest day first, as a hotel writes its history: the indexes then grow at
  // their ends and keep the layout a real database has.
  db::Transaction transaction(connection);
  for (qint64 k = first.daysTo(model); k >= 1; --k) {
    for (const auto &t : tables) {
      connection.execute(QStringLiteral("insert into %1(%2) select %3 from %1 where idate='%4'")
                             .arg(QLatin1String(t.table), QLatin1String(t.columns), QLatin1String(t.dated), dayText(model)),
                         {{QStringLiteral("k"), k}});
    }
  }
  transaction.commit();
}

}  // namespace

QString BenchHotel::keptName() const {
  return QStringLiteral("bench-%1-%2").arg(rooms).arg(days) + (reportHistory ? QString() : QStringLiteral("-frontdesk"));
}
QString BenchHotel::runName() const { return keptName() + QStringLiteral("-run"); }
QString BenchHotel::floorName() const { return keptName() + QStringLiteral("-floor"); }
QString BenchHotel::fileOf(const QString &name) const { return auditbench::fileOf(folder, name); }

namespace {

// Opened and closed once, as a hotel's database is every night: opening it
// analyses the tables that lack statistics, so that each copy starts as an
// analysed database in use does, not paying for that analysis in its run.
void analyseAsInUse(const BenchHotel &hotel) {
  db::ConnectionSettings settings;
  settings.server = QStringLiteral("sqlite:") + QFileInfo(hotel.folder).absoluteFilePath();
  settings.database = hotel.keptName();
  auto connection = db::Connection::create(settings);
  connection->open();
  connection->close();
}

void generateKept(const BenchHotel &hotel) {
  const QString name = hotel.keptName();
  const hotelgen::PartialDatabase kept(hotel.folder, name);
  QElapsedTimer timer;
  timer.start();
  {
    auditcore::DataModuleScope scope;
    auditcore::Tdm &dm = scope.module();
    dm.setConnection(db::Connection::create(kept.settings()));
    dm.adoConn->open();
    hotelgen::loadSchema(*dm.adoConn, hotelgen::defaultSchemaFile());
    hotelgen::Options options;
    options.rooms = hotel.rooms;
    options.days = hotel.days;
    options.start = hotel.start;
    const hotelgen::Counts counts = hotelgen::generate(*dm.adoConn, options);
    std::printf("generated %d bills, %d charges, %d payments in %.1f s\n", counts.bills, counts.charges, counts.payments,
                static_cast<double>(timer.elapsed()) / 1000.0);
    auditcore::SysInfo.DbKind = 1;
    auditcore::SysInfo.UserName = QStringLiteral("bench");
    auditcore::UpgradeReportSchema();
    auditcore::LoadAuditTime();
    if (hotel.reportHistory) {
      const QDate model = hotel.lastDay().addDays(-1);
      auditcore::RunNightAudit(dayText(model), auditcore::NightAuditSteps::WithLastAuditTime);
      copyReportRows(*dm.adoConn, hotel.start, model);
    }
    dm.adoConn->close();
  }
  // Only a whole database takes the name, so an interrupted preparation is redone.
  kept.complete();
  std::printf("report history of %d days written; kept database ready in %.1f s\n", hotel.reportHistory ? hotel.days - 1 : 0,
              static_cast<double>(timer.elapsed()) / 1000.0);
}

}  // namespace

void prepareKept(const BenchHotel &hotel) {
  if (!QFileInfo::exists(fileOf(hotel.folder, hotel.keptName()))) generateKept(hotel);
  analyseAsInUse(hotel);
}

bool freshCopy(const BenchHotel &hotel, const QString &name, QString &problem) {
  const QString run = fileOf(hotel.folder, name);
  db::embedded::removeDatabaseFiles(run);
  try {
    db::embedded::copyDatabase(fileOf(hotel.folder, hotel.keptName()), run);
    return true;
  } catch (const db::Error &e) {
    problem = QStringLiteral("cannot copy the kept database: ") + e.message();
    return false;
  }
}

bool flushToDisk(const QString &file) {
  QFile written(file);
  return written.open(QIODevice::ReadWrite) && ::fsync(written.handle()) == 0;
}

}  // namespace auditbench
