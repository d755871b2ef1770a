#pragma once

#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

#include "audit_database.h"
#include "platform/clock.h"

// A front-desk database with the ledger schema, the clock fixed at
// 2024-05-02 11:45:00 and operator "tester", for building one bill at a time.
// Charge and payment ids count from 1 in the order they are added.
struct NewCharge {
  const char *xmlx = "餐饮";
  const char *xmdm = "CY";  // nullptr writes NULL
  const char *je = "0";
  int fk = 0;
  int fk2 = 0;
  const char *syids = nullptr;
  const char *rzrq = "2024-05-01 12:00:00";
  const char *fkfs = nullptr;
  const char *fksj = nullptr;
  const char *yfje = "0";  // nullptr writes NULL
  const char *dh = "R001";
};

struct NewPayment {
  const char *zwlx = "押金";
  const char *zffs = "现金";
  const char *je = "0";
  const char *bz = "";
  const char *zfsj = "2024-05-01 09:00:00";
  const char *yjye = "0";  // nullptr writes NULL to YJYE and YJYE0
  const char *dh = "R001";
};

class LedgerHotel {
 public:
  explicit LedgerHotel(int dbKind);

  qint64 charge(const NewCharge &charge);
  qint64 payment(const NewPayment &payment);
  void bill(const QString &dh);

  // The bill's ledger rows in id order, each "zwid syid fkfs fkje bz lx/fx/jz".
  QStringList rows(const QString &dh = QStringLiteral("R001"));
  // One column of one ledger row chosen by a condition.
  QString rowField(const QString &column, const QString &where);
  // "YFJE syids" of a charge; "YJYE YJYE0" of a payment (money as shortest text).
  QString chargeState(qint64 id);
  QString paymentState(qint64 id);
  qint64 count(const QString &sql) { return db_.count(sql); }
  void exec(const QString &sql);
  AuditDatabase &database() { return db_; }

 private:
  AuditDatabase db_;
  platform::ClockOverride clock_;
};

// UTF-8 texts of a test table as a list.
QStringList texts(const std::vector<const char *> &items);

// The bill's ledger broken down for the invariants; sums as money text.
QString sumText(LedgerHotel &hotel, const QString &where);

