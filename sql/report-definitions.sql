-- The configured grid reports that the back-office windows open by name.
-- T-SQL, one statement per batch: run it on a SQL Server hotel database with
-- sqlcmd; the embedded installations (the demo hotel, the test databases) load
-- it after the front-desk tables. Running it again replaces these reports.
--
-- ReportList.ssql holds {n} slots that the windows fill with SQL fragments;
-- ReportField.title separates the levels of a two-line title with "|";
-- FieldFormat "[SQL:...]" shows the first column of a lookup run for the value.

delete from ReportField where ReportID in (select id from ReportList where title in ('当日开房报表','当日续住报表','当日撤单报表','当班收银明细','营业日报表-交班0','营业日报表-交班1','营业日报表-交班2','营业日报表-未交0','营业日报表-未交1','营业日报表-未交2','营业汇总报表'))
GO
delete from ReportCS where ReportID in (select id from ReportList where title in ('当日开房报表','当日续住报表','当日撤单报表','当班收银明细','营业日报表-交班0','营业日报表-交班1','营业日报表-交班2','营业日报表-未交0','营业日报表-未交1','营业日报表-未交2','营业汇总报表'))
GO
delete from ReportList where title in ('当日开房报表','当日续住报表','当日撤单报表','当班收银明细','营业日报表-交班0','营业日报表-交班1','营业日报表-交班2','营业日报表-未交0','营业日报表-未交1','营业日报表-未交2','营业汇总报表')
GO

-- Rooms opened in the period. Slots: 1 arrival period, 2 room, 3 guest,
-- 4 to 6 and 8 spare, 7 bill.
insert into ReportList(title, ssql, csList) values('当日开房报表', 'select b.dh, b.fh, a.name, b.jffs, b.fj, b.ldate, b.lddate, a.yj, a.rzczy from rzxx a, rzmx b where a.dh=b.dh and b.zt<>0 and b.dh<>''Z00001'' {1}{2}{3}{4}{5}{6}{7}{8} order by b.ldate, b.dh, b.fh', ',1')
GO
insert into ReportField(ReportID, SortID, field, title, FieldFormat, Width, HJFlag) select r.id, c.SortID, c.field, c.title, c.FieldFormat, c.Width, c.HJFlag from ReportList r, (
  select 1 as SortID, 'dh' as field, '单号' as title, '' as FieldFormat, 90 as Width, 0 as HJFlag
  union all select 2, 'fh', '房间|房号', '', 60, 0
  union all select 3, 'jffs', '房间|入住方式', '[SQL:select name from fjfa where id={1}]', 80, 0
  union all select 4, 'fj', '房间|房价', '0.00', 70, 1
  union all select 5, 'name', '宾客姓名', '', 80, 0
  union all select 6, 'ldate', '时间|入住', 'yyyy-mm-dd hh:nn', 110, 0
  union all select 7, 'lddate', '时间|离店', 'yyyy-mm-dd hh:nn', 110, 0
  union all select 8, 'yj', '押金', '0.00', 70, 1
  union all select 9, 'rzczy', '操作员', '', 60, 0) c where r.title='当日开房报表'
GO

-- Stays extended: room rent posted in the period for a stay that arrived on an
-- earlier day. Slots: 1 posting period, 2 bill, 3 room, 4 guest.
insert into ReportList(title, ssql, csList) values('当日续住报表', 'select a.dh, a.fh, c.name, b.ldate, a.RZRQ_0 as rzrq, a.xmmc, a.sl, a.je, a.czy from zwb a, rzmx b, rzxx c where a.dh=b.dh and a.fh=b.fh and b.dh=c.dh and a.xmlb=''房租'' and a.xmmc<>''房租红冲'' and a.dh<>''Z00001'' and datediff(day, b.ldate, a.RZRQ_0)>0 {1}{2}{3}{4} order by a.RZRQ_0, a.dh', '')
GO
insert into ReportField(ReportID, SortID, field, title, FieldFormat, Width, HJFlag) select r.id, c.SortID, c.field, c.title, c.FieldFormat, c.Width, c.HJFlag from ReportList r, (
  select 1 as SortID, 'dh' as field, '单号' as title, '' as FieldFormat, 90 as Width, 0 as HJFlag
  union all select 2, 'fh', '房号', '', 60, 0
  union all select 3, 'name', '宾客姓名', '', 80, 0
  union all select 4, 'ldate', '入住时间', 'yyyy-mm-dd hh:nn', 110, 0
  union all select 5, 'rzrq', '入账时间', 'yyyy-mm-dd hh:nn', 110, 0
  union all select 6, 'xmmc', '项目', '', 70, 0
  union all select 7, 'sl', '天数', '0.0', 50, 1
  union all select 8, 'je', '房租', '0.00', 70, 1
  union all select 9, 'czy', '操作员', '', 60, 0) c where r.title='当日续住报表'
GO

-- Check-ins cancelled in the period. Slots: 1 period, 2 bill, 3 room, 4 guest.
insert into ReportList(title, ssql, csList) values('当日撤单报表', 'select b.dh, b.fh, c.name, b.ldate, b.lddate, b.fj, c.yj, c.rzczy from rzmx b, rzxx c where b.dh=c.dh and b.zt=3 {1}{2}{3}{4} order by b.lddate, b.dh', '')
GO
insert into ReportField(ReportID, SortID, field, title, FieldFormat, Width, HJFlag) select r.id, c.SortID, c.field, c.title, c.FieldFormat, c.Width, c.HJFlag from ReportList r, (
  select 1 as SortID, 'dh' as field, '单号' as title, '' as FieldFormat, 90 as Width, 0 as HJFlag
  union all select 2, 'fh', '房号', '', 60, 0
  union all select 3, 'name', '宾客姓名', '', 80, 0
  union all select 4, 'ldate', '入住时间', 'yyyy-mm-dd hh:nn', 110, 0
  union all select 5, 'lddate', '撤单时间', 'yyyy-mm-dd hh:nn', 110, 0
  union all select 6, 'fj', '房价', '0.00', 70, 0
  union all select 7, 'yj', '押金', '0.00', 70, 1
  union all select 8, 'rzczy', '操作员', '', 60, 0) c where r.title='当日撤单报表'
GO

-- Every payment taken in the shift. Slots: 1 payment period, 2 to 6 spare.
insert into ReportList(title, ssql, csList) values('当班收银明细', 'select dh, fh, zwlx, zffs, je, zfsj, czy, bz from syb where 1=1 {1}{2}{3}{4}{5}{6} order by zfsj, id', '')
GO
insert into ReportField(ReportID, SortID, field, title, FieldFormat, Width, HJFlag) select r.id, c.SortID, c.field, c.title, c.FieldFormat, c.Width, c.HJFlag from ReportList r, (
  select 1 as SortID, 'dh' as field, '单号' as title, '' as FieldFormat, 90 as Width, 0 as HJFlag
  union all select 2, 'fh', '房号', '', 60, 0
  union all select 3, 'zwlx', '类型', '', 70, 0
  union all select 4, 'zffs', '付款方式', '', 70, 0
  union all select 5, 'je', '金额', '0.00', 80, 1
  union all select 6, 'zfsj', '收款时间', 'yyyy-mm-dd hh:nn', 110, 0
  union all select 7, 'czy', '收款员', '', 60, 0
  union all select 8, 'bz', '备注', '', 120, 0) c where r.title='当班收银明细'
GO

-- To hand in, reckoned by the bills closed in the shift. Slots: 1 shift
-- window, 2 operator condition, 3 and 4 shift start and end, 5 exclusions.
insert into ReportList(title, ssql, csList) values('营业日报表-交班0', 'select dh, fh, zwlx, zffs, je, zfsj, czy from syb where (czy{2}) and ((dh=''Z00001'' and zfsj {1}) or (dh in (select dh from rzxx where (JZDate between {3} and {4} or (JZDate is null and tfsj between {3} and {4})) and zt=2 and dh<>''Z00001'')) or (zwlx in (''会员充值'',''挂账结算'') and zfsj {1})) {5} order by zffs, zfsj', '')
GO
-- To hand in, reckoned by the charges posted in the shift. Slots: 1 shift
-- window, 2 exclusions on bills and charges, 3 exclusions on payments.
insert into ReportList(title, ssql, csList) values('营业日报表-交班1', 'select b.dh, b.fh, b.xmlb as zwlx, a.tkfs as zffs, b.je, b.RZRQ_0 as zfsj, b.czy from rzxx a, zwb b where a.dh=b.dh and b.xmlx<>''押金'' and b.xmlx<>''定金'' and a.zt<>0 and b.dh<>''Z00001'' and b.RZRQ_0 {1} {2} union all select dh, fh, zwlx, zffs, je, zfsj, czy from syb where (dh=''Z00001'' or zwlx in (''会员充值'',''挂账结算'')) and zfsj {1} {3}', '')
GO
-- To hand in, reckoned by the payments taken in the shift. Slots: 1 shift
-- window, 2 operator condition, 3 exclusions.
insert into ReportList(title, ssql, csList) values('营业日报表-交班2', 'select dh, fh, zwlx, zffs, je, zfsj, czy from syb where zfsj {1} and (czy{2}) {3} order by zffs, zfsj', '')
GO
insert into ReportField(ReportID, SortID, field, title, FieldFormat, Width, HJFlag) select r.id, c.SortID, c.field, c.title, c.FieldFormat, c.Width, c.HJFlag from ReportList r, (
  select 1 as SortID, 'dh' as field, '单号' as title, '' as FieldFormat, 90 as Width, 0 as HJFlag
  union all select 2, 'fh', '房号', '', 60, 0
  union all select 3, 'zwlx', '项目', '', 70, 0
  union all select 4, 'zffs', '付款方式', '', 70, 0
  union all select 5, 'je', '金额', '0.00', 80, 1
  union all select 6, 'zfsj', '时间', 'yyyy-mm-dd hh:nn', 110, 0
  union all select 7, 'czy', '操作员', '', 60, 0) c where r.title in ('营业日报表-交班0','营业日报表-交班1','营业日报表-交班2')
GO

-- Deposits still held on open bills. Slot 1: payment period.
insert into ReportList(title, ssql, csList) values('营业日报表-未交0', 'select b.dh, b.fh, a.name, b.zwlx, b.zffs, b.je, b.zfsj, b.czy from rzxx a, syb b where a.dh=b.dh and a.zt in (0,1,4) and a.dh<>''Z00001'' and b.zwlx in (''押金'',''定金'',''撤单退款'') {1} order by b.zfsj', '')
GO
insert into ReportField(ReportID, SortID, field, title, FieldFormat, Width, HJFlag) select r.id, c.SortID, c.field, c.title, c.FieldFormat, c.Width, c.HJFlag from ReportList r, (
  select 1 as SortID, 'dh' as field, '单号' as title, '' as FieldFormat, 90 as Width, 0 as HJFlag
  union all select 2, 'fh', '房号', '', 60, 0
  union all select 3, 'name', '宾客姓名', '', 80, 0
  union all select 4, 'zwlx', '类型', '', 60, 0
  union all select 5, 'zffs', '付款方式', '', 70, 0
  union all select 6, 'je', '金额', '0.00', 80, 1
  union all select 7, 'zfsj', '收款时间', 'yyyy-mm-dd hh:nn', 110, 0
  union all select 8, 'czy', '收款员', '', 60, 0) c where r.title='营业日报表-未交0'
GO
-- Deposits still held on open bills, pre-authorisations added by slot 2.
-- Slot 1: payment period.
insert into ReportList(title, ssql, csList) values('营业日报表-未交1', 'select b.dh, b.fh, b.zfsj as sksj, b.czy as skczy, b.zfh, b.zwlx, b.zwlx as xm, b.zfsj, b.czy, b.zffs, b.je from rzxx a, syb b where a.dh=b.dh and a.zt in (0,1) and a.dh<>''Z00001'' and b.zwlx in (''押金'',''定金'') {1} {2}', '')
GO
insert into ReportField(ReportID, SortID, field, title, FieldFormat, Width, HJFlag) select r.id, c.SortID, c.field, c.title, c.FieldFormat, c.Width, c.HJFlag from ReportList r, (
  select 1 as SortID, 'dh' as field, '单号' as title, '' as FieldFormat, 90 as Width, 0 as HJFlag
  union all select 2, 'fh', '房号', '', 60, 0
  union all select 3, 'zfh', '主房号', '', 60, 0
  union all select 4, 'xm', '类型', '', 60, 0
  union all select 5, 'zffs', '付款方式', '', 70, 0
  union all select 6, 'je', '金额', '0.00', 80, 1
  union all select 7, 'zfsj', '收款时间', 'yyyy-mm-dd hh:nn', 110, 0
  union all select 8, 'czy', '收款员', '', 60, 0) c where r.title='营业日报表-未交1'
GO
-- Open bills whose charges exceed their deposits. Slot 1: check-in operator.
insert into ReportList(title, ssql, csList) values('营业日报表-未交2', 'select dh, fh, name, yj+yjzk as yj, xfje, xfje-yj-yjzk as qk, tkfs, rzczy from rzxx where dh<>''Z00001'' and zt in (0,1) and (yj+yjzk-xfje)<0 {1} order by dh', '')
GO
insert into ReportField(ReportID, SortID, field, title, FieldFormat, Width, HJFlag) select r.id, c.SortID, c.field, c.title, c.FieldFormat, c.Width, c.HJFlag from ReportList r, (
  select 1 as SortID, 'dh' as field, '单号' as title, '' as FieldFormat, 90 as Width, 0 as HJFlag
  union all select 2, 'fh', '房号', '', 60, 0
  union all select 3, 'name', '宾客姓名', '', 80, 0
  union all select 4, 'yj', '押金', '0.00', 70, 1
  union all select 5, 'xfje', '消费', '0.00', 70, 1
  union all select 6, 'qk', '欠款', '0.00', 70, 1
  union all select 7, 'tkfs', '付款方式', '', 70, 0
  union all select 8, 'rzczy', '操作员', '', 60, 0) c where r.title='营业日报表-未交2'
GO

-- Income of the period by room kind, one column per income item. Slots 1 to 3
-- spare, 4 posting period.
insert into ReportList(title, ssql, csList) values('营业汇总报表', 'select b.类别 as fjlb, count(distinct a.dh) as zds [收入项目], sum(a.je) as zje from zwb a, 房间信息 b where a.fh=b.房号 and a.xmdm<>''YJ'' and a.xmlx<>''押金'' and a.xmlx<>''定金'' and a.dh<>''Z00001'' {1}{2}{3}{4} group by b.类别 order by b.类别', ',1,3')
GO
insert into ReportField(ReportID, SortID, field, title, FieldFormat, Width, HJFlag) select r.id, c.SortID, c.field, c.title, c.FieldFormat, c.Width, c.HJFlag from ReportList r, (
  select 1 as SortID, 'fjlb' as field, '房类' as title, '' as FieldFormat, 80 as Width, 0 as HJFlag
  union all select 2, 'zds', '账单数', '0', 50, 1
  union all select 3, '[交叉表列]', '收入项目|[交叉表列]', '0.00', 70, 1
  union all select 4, 'zje', '合计', '0.00', 80, 1) c where r.title='营业汇总报表'
GO
insert into ReportCS(ReportID, CSLX, CsList, CsValue, CsSql, sort) select id, '交叉表', '[SQL:select name from fylx union select name from spfl]', '[收入项目]', 'sum(case when a.xmlb=''[收入项目]'' then a.je else 0 end)', 1 from ReportList where title='营业汇总报表'
GO
