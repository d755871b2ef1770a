// The ledger exports on a mixed bill of the generated hotel.

#include <gtest/gtest.h>

#include "auditlib/auditlib.h"
#include "auditlib_hotel.h"

namespace {

// A settled bill with deposits and charges.
QString mixedBill(AuditLibHotel &hotel) {
  const db::ResultSet rows = hotel.open()->select(QStringLiteral(
      "select top 1 a.dh from rzxx a where a.zt=2 and exists (select id from syb where dh=a.dh and zwlx='押金') "
      "and (select count(*) from zwb where dh=a.dh and xmlx<>'押金') >= 3 order by a.id"));
  return rows.isEmpty() ? QString() : rows.field(0, 0).asString();
}

TEST(LedgerExports, CoverTheBillFromItsDepositsAndResetTheCover) {
  AuditLibHotel hotel;
  const QString dh = mixedBill(hotel);
  ASSERT_FALSE(dh.isEmpty());
  const QByteArray bill = dh.toUtf8();
  // Two stay lines of one bill and room: marked as repeated on the next call.
  hotel.exec(QStringLiteral("insert into rzmx (dh, fh, zt) select dh, fh, zt from rzmx where dh='%1'").arg(dh));

  EXPECT_EQ(VK_ZWSYB_YJ(1, 0, "李四", bill.constData()), 1);
  const qint64 links = hotel.count(QStringLiteral("select count(*) from zwsyb where dh='%1'").arg(dh));
  EXPECT_GT(links, 0);
  EXPECT_GT(hotel.count(QStringLiteral("select count(*) from rzmx where dh='%1' and samefh=1").arg(dh)), 0);
  // Each deposit: what was used plus its balance row is its amount.
  const auto depositsOutOfBalance = [&] {
    return hotel.count(QStringLiteral(
                           "select count(*) from syb s where s.dh='%1' and s.zwlx='押金' and s.je <> "
                           "(select isnull(sum(fkje),0) from zwsyb where syid=s.id and dh=s.dh and bz<>'结余') + "
                           "(select isnull(sum(fkje),0) from zwsyb where syid=s.id and dh=s.dh and bz='结余')")
                           .arg(dh));
  };
  EXPECT_EQ(depositsOutOfBalance(), 0);
  // Again: the same ledger, not a second copy of it.
  EXPECT_EQ(VK_ZWSYB_YJ(1, 0, "李四", bill.constData()), 1);
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from zwsyb where dh='%1'").arg(dh)), links);

  EXPECT_EQ(VK_ZWSYB_CXFPYJ(1, "李四", bill.constData()), 1);
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from zwsyb where dh='%1'").arg(dh)), links);

  // The front desk voids a charge a deposit covered: the next call frees that
  // part of the deposit and its balance row grows by it.
  const qint64 voided = hotel.count(QStringLiteral(
      "select top 1 zwid from zwsyb where dh='%1' and lx=1 and fx=0 and zwid>0 and syid>0 and fkje>0 order by id")
                                        .arg(dh));
  ASSERT_GT(voided, 0);
  hotel.exec(QStringLiteral("delete from zwb where id=%1").arg(voided));
  EXPECT_EQ(VK_ZWSYB_YJ(1, 0, "李四", bill.constData()), 1);
  EXPECT_EQ(depositsOutOfBalance(), 0);
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from zwsyb where zwid=%1").arg(voided)), 0);
}

// A stay line is repeated when another line has its bill and room. Bill X0038
// room 201 is not bill X003 room 8201, though the two read alike joined; bills
// kept blank-padded read so too.
TEST(LedgerExports, AStayLineIsRepeatedByItsBillAndRoomTogether) {
  AuditLibHotel hotel;
  const QString dh = mixedBill(hotel);
  ASSERT_FALSE(dh.isEmpty());
  hotel.exec(QStringLiteral("insert into rzmx (dh, fh, zt) values ('X003', '8201', 2), ('X003', '8201', 2), "
                            "('X0038', '201', 2), ('X0038', '202', 2)"));
  const auto marked = [&](const char *bill) {
    return hotel.count(QStringLiteral("select count(*) from rzmx where dh='%1' and samefh=1").arg(QLatin1String(bill)));
  };
  EXPECT_EQ(VK_ZWSYB_CXFPYJ(1, "李四", dh.toUtf8().constData()), 1);
  EXPECT_EQ(marked("X003"), 2);
  EXPECT_EQ(marked("X0038"), 0);

  hotel.exec(QStringLiteral("update rzmx set samefh=0"));
  hotel.exec(QStringLiteral("alter table rzmx alter column dh char(16) not null"));
  hotel.exec(QStringLiteral("update rzmx set dh=dh"));  // the rows held before, padded as well
  ASSERT_EQ(hotel.count(QStringLiteral("select count(*) from rzmx where dh='X003' and datalength(dh)=16")), 2);
  EXPECT_EQ(VK_ZWSYB_CXFPYJ(1, "李四", dh.toUtf8().constData()), 1);
  EXPECT_EQ(marked("X003"), 2);
  EXPECT_EQ(marked("X0038"), 0);
}

TEST(LedgerExports, PaymentListsOtherThanWholeNumbersChangeNothing) {
  AuditLibHotel hotel;
  const QString dh = mixedBill(hotel);
  const QByteArray bill = dh.toUtf8();
  // A repeated stay line, which the room-repeat upkeep would mark.
  hotel.exec(QStringLiteral("insert into rzmx (dh, fh, zt) select dh, fh, zt from rzmx where dh='%1'").arg(dh));
  for (const char *bad : {"1) or (1=1", "1;2", "1 2", "a", "1,,2"}) {
    hotel.prompter.clear();
    EXPECT_EQ(VK_ZWSYB_FK(1, 0, "李四", bill.constData(), bad), -3) << bad;
    EXPECT_EQ(hotel.prompter.texts().size(), 1) << bad;
  }
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from zwsyb")), 0);
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from rzmx where samefh=1")), 0);
  EXPECT_EQ(VK_ZWSYB_FK(1, 0, "李四", bill.constData(), ""), 0) << "an empty list: nothing to record";
}

TEST(LedgerExports, APaymentListWithBlanksAfterItsCommasIsUsed) {
  AuditLibHotel hotel;
  const QString dh = mixedBill(hotel);
  const QByteArray bill = dh.toUtf8();
  RoomDataChanged(1, "2024-05-01");  // a first call adds the charges' payment-list column
  const db::ResultSet payments = hotel.open()->select(
      QStringLiteral("select top 2 id from syb where dh='%1' and zwlx<>'押金' order by id").arg(dh));
  ASSERT_EQ(payments.rowCount(), 2);
  const QString list = payments.field(0, 0).asString() + QStringLiteral(", ") + payments.field(1, 0).asString();
  const qint64 charge = hotel.count(QStringLiteral("select top 1 id from zwb where dh='%1' and xmlx<>'押金' order by id").arg(dh));
  hotel.exec(QStringLiteral("update zwb set syids='%1' where id=%2").arg(list).arg(charge));

  EXPECT_EQ(VK_ZWSYB_FK(1, 0, "李四", bill.constData(), list.toUtf8().constData()), 1);
  EXPECT_TRUE(hotel.prompter.texts().isEmpty()) << hotel.prompter.texts().join('|').toStdString();
  EXPECT_GT(hotel.count(QStringLiteral("select count(*) from zwsyb where zwid=%1 and lx=1 and fx=1").arg(charge)), 0);
}

}  // namespace
