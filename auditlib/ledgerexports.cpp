#include "ledgerexports.h"

#include "auditcore/datamodule.h"
#include "auditcore/ledger/ledger.h"
#include "auditcore/publicsys.h"
#include "auditlib/lasterror.h"

namespace auditlib {
namespace {

using auditcore::dm;

// Marks the stay lines whose bill and room occur together in more than one
// line. Bill and room are compared one by one: as one joined text, bill D003
// room 8201 read as bill D0038 room 201. Their joined texts must agree as well,
// so that lines a blank-padded char column always kept apart stay apart.
void markRepeatedRooms() {
  dm->ExecSql(QStringLiteral("update rzmx set samefh=0 where samefh is null"));
  dm->ExecSql(QStringLiteral("update rzmx set samefh=1 where samefh=0 and exists(select null from rzmx r where "
                             "r.dh=rzmx.dh and r.fh=rzmx.fh and r.dh+r.fh=rzmx.dh+rzmx.fh and r.id<>rzmx.id)"));
}

}  // namespace

int32_t recordPaidCharges(int32_t mode, const QString &dh, const QString &syIds) {
  // The list goes into SQL unquoted: anything but whole numbers changes nothing.
  if (!syIds.trimmed().isEmpty() && !auditcore::IsPaymentIdList(syIds.trimmed())) {
    const QString message = QStringLiteral("付款单号列表无效：") + syIds;
    setLastError(message);
    auditcore::ShowInfo(message);
    return auditcore::kLedgerBadPaymentList;
  }
  markRepeatedRooms();
  return auditcore::AllocatePayments(dh, syIds, mode);
}

int32_t coverFromDeposits(int32_t mode, const QString &dh) {
  auditcore::TidyLedger(dh);
  markRepeatedRooms();
  return auditcore::AllocateDeposits(dh, mode);
}

int32_t recoverFromDeposits(const QString &dh) {
  markRepeatedRooms();
  auditcore::ReallocateDeposits(dh);
  return 1;
}

}  // namespace auditlib
