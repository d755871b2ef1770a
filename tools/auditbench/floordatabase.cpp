#include "tools/auditbench/floordatabase.h"

#include <QFile>

#include <cctype>
#include <string>

#include "tools/auditbench/benchhotel.h"
#include "tools/auditbench/sqlitefile.h"

namespace auditbench {

const char *const kFloorPragmas = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-32768;";

namespace {

const char *const kTables[] = {"zwb",      "rzmx",      "rzxx",      "syb",         "syslog",      "hfjl",
                               "房间信息", "Rep_KF_YY", "Rep_KF_FK", "Rep_KF_YYSR", "Rep_KF_FWFX", "spfl",
                               "fylx",     "kflb",      "fjfa",      "系统设置"};

// Bills are read by bill, room and time; the report history by flag, the
// grouping column and day, with the summed columns in the index so that a
// month or a year is read from the index alone; a room type's figures are read
// room by room.
const char *const kIndexes[] = {
    "create index zwb_bill on zwb(dh, zfh, rzrq)",
    "create index zwb_stay on zwb(dh, fh)",
    "create index zwb_time on zwb(rzrq)",
    "create index rzmx_bill on rzmx(dh, fh)",
    "create index rzmx_settled on rzmx(JZDate)",
    "create index rzxx_bill on rzxx(dh)",
    "create index syb_bill on syb(dh, zfsj)",
    "create index syb_time on syb(zfsj)",
    "create index syb_kind on syb(zwlx, zfsj)",
    "create index syslog_time on syslog(sj)",
    "create index hfjl_stay on hfjl(dh, fh)",
    "create index yy_day on Rep_KF_YY(idate, dh)",
    "create index yy_period on Rep_KF_YY(iFlag, idate, dh, fh, fz, isGZ)",
    "create index yy_period_by_rate on Rep_KF_YY(iFlag, jffs, idate, dh, fz, isGZ)",
    "create index yy_period_by_kind on Rep_KF_YY(iFlag, lx, idate, dh, fz, isGZ)",
    "create index yy_period_by_room on Rep_KF_YY(iFlag, fh, idate, dh, fz, isGZ)",
    "create index rooms_by_kind on 房间信息(类别)",
    "create index fk_day on Rep_KF_FK(idate, dh)",
    "create index fk_period on Rep_KF_FK(xmlb, iFlag, idate, je)",
    "create index yysr_day on Rep_KF_YYSR(idate)",
    "create index fwfx_day on Rep_KF_FWFX(idate)",
};

std::string quoted(const std::string &name) { return '"' + name + '"'; }

std::string plainType(std::string declared) {
  for (char &c : declared) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (declared.find("CHAR") != std::string::npos || declared.find("TEXT") != std::string::npos) return "TEXT";
  if (declared.find("REAL") != std::string::npos) return "REAL";
  if (declared.find("INT") != std::string::npos) return "INTEGER";
  return "";
}

// The kept table's columns, in their order, with plain types.
std::string plainTable(const SqliteFile &file, const std::string &table) {
  Statement columns(file.prepare("select name, type, pk from kept.pragma_table_info(?1)"));
  sqlite3_bind_text(columns.handle, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  std::string definition;
  while (sqlite3_step(columns.handle) == SQLITE_ROW) {
    if (!definition.empty()) definition += ", ";
    const std::string name = reinterpret_cast<const char *>(sqlite3_column_text(columns.handle, 0));
    definition +=
        quoted(name) + ' ' + plainType(reinterpret_cast<const char *>(sqlite3_column_text(columns.handle, 1)));
    if (sqlite3_column_int(columns.handle, 2) > 0) definition += " PRIMARY KEY";
  }
  if (definition.empty()) throw std::runtime_error("the kept hotel has no table " + table);
  return "create table " + quoted(table) + " (" + definition + ")";
}

}  // namespace

void makeFloorDatabase(const QString &keptFile, const QString &floorFile) {
  for (const char *suffix : {"", "-wal", "-shm"}) QFile::remove(floorFile + QLatin1String(suffix));
  {
    // The engine's runtime only reads the kept file's schema; nothing of it
    // reaches the copy, which is opened without it for the timed work.
    const SqliteFile floor(floorFile, SqliteFile::Runtime::Engine, true);
    floor.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    Statement attach(floor.prepare("attach database ?1 as kept"));
    const QByteArray kept = keptFile.toUtf8();
    sqlite3_bind_text(attach.handle, 1, kept.constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(attach.handle) != SQLITE_DONE) floor.fail("attach database");
    floor.exec("begin");
    for (const char *table : kTables) {
      floor.exec(plainTable(floor, table));
      floor.exec("insert into main." + quoted(table) + " select * from kept." + quoted(table));
    }
    floor.exec(
        "create table text_order(text TEXT PRIMARY KEY, pos INTEGER) without rowid;"
        "insert into text_order select text, row_number() over (order by text collate TSQL) from "
        "(select name as text from kept.spfl union select name from kept.fylx union select cz from kept.syslog "
        "where cz is not null)");
    for (const char *index : kIndexes) floor.exec(index);
    floor.exec("commit; detach database kept; analyze;");
    floor.exec(kFloorPragmas);
  }
  // Once the connection is closed: a descriptor of our own on a file that a
  // connection of this process has open would release that connection's locks.
  if (!flushToDisk(floorFile)) throw std::runtime_error("cannot write " + floorFile.toStdString() + " to disk");
}

}  // namespace auditbench
