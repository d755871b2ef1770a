#include "figurequery.h"

#include "auditcore/datamodule.h"
#include "auditcore/sysparam.h"
#include "db/core/error.h"
#include "db/core/query.h"

namespace auditcore {

std::optional<platform::Money> ReadFigure(const QString &sql) {
  db::Query query;
  OpenQuery(query, sql);
  if (query.eof()) return std::nullopt;
  return query.field(0).asMoney();
}

platform::Money FirstFigure(const QString &sql) { return ReadFigure(sql).value_or(platform::Money()); }

platform::Money RequiredFigure(const QString &sql) {
  if (!dm || !dm->connected()) throw db::Error(QStringLiteral("Connection is closed"), sql);
  db::Query query(dm->adoConn.get());
  query.open(sql);
  return query.eof() ? platform::Money() : query.field(0).asMoney();
}

}  // namespace auditcore
