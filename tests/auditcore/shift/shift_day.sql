-- One shift worked out by hand: 2024-05-02 08:00:00 to 16:00:00, operators
-- 张三 (the shift's) and 李四. Runs after the report schema upgrade.
--   D001 checked out by 张三 at 11:00, settled in cash (card deposit the day before)
--   D002 in house, pre-authorisation deposit, a half day not yet settled
--   D003 checked out by 李四 at 13:00, 5.5 written off, a settled half day
--   D004 in house, owing more than its deposit (taken after the shift)
--   D005 check-in cancelled in the shift; D006 left open (挂单)
--   Z00001 the house account: two charges paid on the spot, one with a write-off
--   a member top-up (李四) and an on-account settlement (张三)

insert into fkfs (name) values ('现金')
GO
insert into fkfs (name) values ('银行卡')
GO
insert into fkfs (name) values ('预授权')
GO
insert into spfl (name) values ('餐费')
GO
insert into fylx (name) values ('房租')
GO
insert into fylx (name) values ('餐费')
GO
insert into fylx (name) values ('洗衣')
GO
insert into 房间信息 (房号, 属性, 状态) values ('8101', '房间', '打扫中')
GO
insert into 房间信息 (房号, 属性, 状态) values ('8102', '房间', '入住房')
GO
insert into 房间信息 (房号, 属性, 状态) values ('8201', '房间', '打扫中')
GO
insert into 房间信息 (房号, 属性, 状态) values ('8202', '房间', '入住房')
GO
insert into 房间信息 (房号, 属性, 状态) values ('8301', '房间', '空房间')
GO
insert into 房间信息 (房号, 属性, 状态) values ('8302', '房间', '修理中')
GO
insert into 房间信息 (房号, 属性, 状态) values ('KTV1', '娱乐', '空房间')
GO

insert into rzxx (dh, fh, zt, yj, yjzk, xfje, fzje, tkje, mlje, GDJE, tkfs, tfsj, JZDate, rzczy, jzczy) values ('D001', '8101', 2, 500, 0, 300, 256, 200, 0, 0, '现金', '2024-05-02 11:00:00', '2024-05-02 11:00:00', '李四', '张三')
GO
insert into rzxx (dh, fh, zt, yj, yjzk, xfje, fzje, tkje, mlje, GDJE, tkfs, rzczy) values ('D002', '8102', 1, 800, 0, 256, 256, 0, 0, 0, '预授权', '张三')
GO
insert into rzxx (dh, fh, zt, yj, yjzk, xfje, fzje, tkje, mlje, GDJE, tkfs, tfsj, JZDate, rzczy, jzczy) values ('D003', '8201', 2, 300, 0, 305.5, 305.5, 0, 5.5, 0, '现金', '2024-05-02 13:00:00', '2024-05-02 13:00:00', '张三', '李四')
GO
insert into rzxx (dh, fh, zt, yj, yjzk, xfje, fzje, tkje, mlje, GDJE, tkfs, rzczy) values ('D004', '8202', 1, 400, 0, 600, 600, 0, 0, 0, '银行卡', '李四')
GO
insert into rzxx (dh, fh, zt, yj, yjzk, xfje, fzje, tkje, mlje, GDJE, tkfs, rzczy) values ('D005', '8301', 3, 0, 0, 0, 0, 0, 0, 0, '', '张三')
GO
insert into rzxx (dh, fh, zt, yj, yjzk, xfje, fzje, tkje, mlje, GDJE, tkfs, tfsj, rzczy, jzczy) values ('D006', '8302', 4, 200, 0, 180, 150, 0, 0, 100, '现金', '2024-05-02 14:30:00', '李四', '李四')
GO
insert into rzxx (dh, zt, yj, yjzk, xfje, fzje, tkje, mlje, GDJE, tkfs) values ('Z00001', 1, 0, 0, 78, 0, 0, 0, 0, '')
GO

insert into rzmx (dh, fh, zt, ldate, lddate) values ('D001', '8101', 2, '2024-05-01 20:00:00', '2024-05-02 11:00:00')
GO
insert into rzmx (dh, fh, zt, ldate) values ('D002', '8102', 1, '2024-05-02 09:00:00')
GO
insert into rzmx (dh, fh, zt, ldate, lddate) values ('D003', '8201', 2, '2024-05-01 21:00:00', '2024-05-02 13:00:00')
GO
insert into rzmx (dh, fh, zt, ldate) values ('D004', '8202', 1, '2024-05-01 22:00:00')
GO
insert into rzmx (dh, fh, zt, ldate) values ('D005', '8301', 3, '2024-05-02 10:00:00')
GO

-- charges: id 1 to 13 in this order
insert into zwb (dh, fh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, RZRQ_0, fk, fk2, fkfs, czy, bz) values ('D001', '8101', '房费', '房租', 'FZ', '房租', 256, 256, 1, '2024-05-01 20:00:00', 1, 0, '', '李四', '')
GO
insert into zwb (dh, fh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, RZRQ_0, fk, fk2, fkfs, czy, bz) values ('D001', '8101', '消费', '餐费', 'CF', '午餐', 44, 44, 1, '2024-05-02 09:30:00', 1, 0, '', '张三', '')
GO
insert into zwb (dh, fh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, RZRQ_0, fk, fk2, fkfs, czy, bz) values ('D002', '8102', '房费', '房租', 'FZ', '房租', 256, 256, 1, '2024-05-02 09:00:00', 0, 0, '', '张三', '')
GO
insert into zwb (dh, fh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, RZRQ_0, fk, fk2, fkfs, czy, bz) values ('D002', '8102', '房费', '房租', 'FZ', '房租', 128, 256, 0.5, '2024-05-02 12:00:00', 0, 0, '', '张三', '')
GO
insert into zwb (dh, fh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, RZRQ_0, fk, fk2, fkfs, czy, bz) values ('D003', '8201', '房费', '房租', 'FZ', '房租', 288, 288, 1, '2024-05-01 21:00:00', 1, 0, '', '张三', '')
GO
insert into zwb (dh, fh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, RZRQ_0, fk, fk2, fkfs, czy, bz) values ('D003', '8201', '房费', '房租', 'FZ', '房租', 17.5, 35, 0.5, '2024-05-02 12:30:00', 1, 0, '', '李四', 'BANTIAN已结账')
GO
insert into zwb (dh, fh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, RZRQ_0, fk, fk2, fkfs, fksj, czy, bz) values ('Z00001', '', '消费', '餐费', 'CF', '会议茶歇', 50, 50, 1, '2024-05-02 12:00:00', 1, 1, '现金', '2024-05-02 12:00:00', '张三', '')
GO
insert into zwb (dh, fh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, RZRQ_0, fk, fk2, fkfs, fksj, czy, bz) values ('Z00001', '', '消费', '餐费', 'CF', '会议用餐', 28, 30, 1, '2024-05-02 13:30:00', 1, 1, '银行卡', '2024-05-02 13:30:00', '李四', '')
GO
insert into zwb (dh, fh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, RZRQ_0, fk, fk2, fkfs, fksj, czy, bz) values ('D002', '8102', '押金', '押金', 'YJ', '押金', 800, 800, 1, '2024-05-02 09:00:00', 1, 0, '预授权', '2024-05-02 09:00:00', '张三', '')
GO
insert into zwb (dh, fh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, RZRQ_0, fk, fk2, fkfs, czy, bz) values ('D004', '8202', '房费', '房租', 'FZ', '房租', 600, 300, 2, '2024-05-01 22:00:00', 0, 0, '', '李四', '')
GO
insert into zwb (dh, fh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, RZRQ_0, fk, fk2, fkfs, czy, bz) values ('D005', '8301', '房费', '房租', 'FZ', '房租', 256, 256, 1, '2024-05-02 10:00:00', 0, 0, '', '张三', '')
GO
insert into zwb (dh, fh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, RZRQ_0, fk, fk2, fkfs, czy, bz) values ('D005', '8301', '房费', '房租', 'FZ', '房租红冲', -256, 256, -1, '2024-05-02 10:30:00', 0, 0, '', '张三', '撤消入住')
GO

-- D001's deposit as its bill lists it: a mirror of the payment, no income
insert into zwb (dh, fh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, RZRQ_0, fk, fk2, fkfs, fksj, czy, bz) values ('D001', '8101', '押金', '押金', 'YJ', '押金', 500, 500, 1, '2024-05-01 20:00:00', 1, 0, '银行卡', '2024-05-01 20:00:00', '李四', '')
GO

insert into syb (dh, zwlx, zffs, je, zfsj, czy, bz) values ('D001', '押金', '银行卡', 500, '2024-05-01 20:00:00', '李四', '')
GO
insert into syb (dh, zwlx, zffs, je, zfsj, czy, bz) values ('D001', '结账退款', '现金', -200, '2024-05-02 11:00:00', '张三', '')
GO
insert into syb (dh, zwlx, zffs, je, zfsj, czy, bz) values ('D002', '押金', '预授权', 800, '2024-05-02 09:00:00', '张三', '')
GO
insert into syb (dh, zwlx, zffs, je, zfsj, czy, bz) values ('D003', '押金', '现金', 300, '2024-05-02 10:00:00', '张三', '')
GO
insert into syb (dh, zwlx, zffs, je, zfsj, czy, bz) values ('Z00001', '消费付现', '现金', 50, '2024-05-02 12:00:00', '张三', '消费付现')
GO
insert into syb (dh, zwlx, zffs, je, zfsj, czy, bz) values ('Z00001', '消费付现', '银行卡', 28, '2024-05-02 13:30:00', '李四', '消费付现')
GO
insert into syb (dh, zwlx, zffs, je, zfsj, czy, bz) values ('HY001', '会员充值', '现金', 1000, '2024-05-02 14:00:00', '李四', '')
GO
insert into syb (dh, zwlx, zffs, je, zfsj, czy, bz) values ('GZ001', '挂账结算', '银行卡', 600, '2024-05-02 15:00:00', '张三', '')
GO
insert into syb (dh, zwlx, zffs, je, zfsj, czy, bz) values ('D004', '押金', '现金', 400, '2024-05-02 17:00:00', '李四', '')
GO
