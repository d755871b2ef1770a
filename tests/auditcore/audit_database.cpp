#include "audit_database.h"

AuditDatabase::AuditDatabase(int dbKind, bool frontDesk)
    : database_(dbKind == 0 ? db::Dialect::Jet : db::Dialect::TSql), savedInfo_(auditcore::SysInfo) {
  if (frontDesk) {
    database_.runFixture(QStringLiteral("frontdesk.sql"));
    database_.runScript(reportDefinitionsPath());
  }
  auditcore::SysInfo = auditcore::TSysInfo();
  auditcore::SysInfo.DbKind = dbKind;
  auditcore::SysInfo.UserName = QStringLiteral("tester");
  scope_.module().setConnection(database_.connect(dbKind == 0 ? db::Dialect::Jet : db::Dialect::TSql));
}

AuditDatabase::~AuditDatabase() { auditcore::SysInfo = savedInfo_; }

qint64 AuditDatabase::count(const QString &sql) { return connection().select(sql).field(0, 0).asInteger(); }

QString AuditDatabase::text(const QString &sql) { return connection().select(sql).field(0, 0).asString(); }
