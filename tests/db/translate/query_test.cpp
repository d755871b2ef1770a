// SELECT statements: structure, names, literals, operators and collation.

#include "cases.h"

namespace db::translate::test {
namespace {

constexpr Dialect T = Dialect::TSql;
constexpr Dialect J = Dialect::Jet;

TEST(TranslateSelect, StructureIsKept) {
  std::vector<Case> cases = {
      {"select  a.*,b.zdfh, b.fh as tzfh from rzmx a, rzxx b where a.dh=b.dh and a.zt<>0 "
       "order by a.dh, a.fh desc",
       "SELECT a.*, b.zdfh, b.fh AS tzfh FROM rzmx AS a, rzxx AS b WHERE a.dh = b.dh AND "
       "a.zt <> 0 ORDER BY a.dh, a.fh DESC"},
      {"select a.x from t a inner join u b on a.id=b.id left outer join v c on c.id=a.id "
       "right join w on w.id=a.id full join z on z.id=a.id cross join q",
       "SELECT a.x FROM t AS a JOIN u AS b ON a.id = b.id LEFT JOIN v AS c ON c.id = a.id "
       "RIGHT JOIN w ON w.id = a.id FULL JOIN z ON z.id = a.id CROSS JOIN q"},
      {"select distinct zfh from zwb where xmlx<>'押金' group by zfh having count(*)>1",
       "SELECT DISTINCT zfh FROM zwb WHERE xmlx <> '押金' GROUP BY zfh HAVING count(*) > 1"},
      {"select name from spfl union select name from fylx union all select x from y except "
       "select z from w",
       "SELECT name FROM spfl UNION SELECT name FROM fylx UNION ALL SELECT x FROM y EXCEPT "
       "SELECT z FROM w"},
      {"select sum(zje)as zzje from( select sum(je)as zje from zwb Union All  select "
       "sum(je) as zje from syb a )aa",
       "SELECT sum(zje) AS zzje FROM (SELECT sum(je) AS zje FROM zwb UNION ALL SELECT sum(je) "
       "AS zje FROM syb AS a) AS aa"},
      {"select * from zwb a where not exists (select dh from rzmx where dh=a.dh) and id "
       "in (select zwid from zwsyb) and x not in (1,2)",
       "SELECT * FROM zwb AS a WHERE NOT EXISTS (SELECT dh FROM rzmx WHERE dh = a.dh) AND id "
       "IN (SELECT zwid FROM zwsyb) AND x NOT IN (1, 2)"},
      {"select count(id) zsl, sum(je) as [金额], '' as bzsm,* from yhlog",
       "SELECT count(id) AS zsl, sum(je) AS \"金额\", '' AS bzsm, * FROM yhlog"},
      {"select (case when JZDate is null then TFSJ else JZDate end) as d, case zt when 0 "
       "then '定金' else '押金' end from rzxx",
       "SELECT CASE WHEN JZDate IS NULL THEN TFSJ ELSE JZDate END AS d, CASE zt WHEN 0 THEN "
       "'定金' ELSE '押金' END FROM rzxx"},
      {"select x from t where a between 1 and 2 and b not between 3 and 4 and c like 'a%' "
       "and d not like '%按小时加收%' and e is not null and not (f = 1 or g = 2)",
       "SELECT x FROM t WHERE a BETWEEN 1 AND 2 AND b NOT BETWEEN 3 AND 4 AND c LIKE 'a%' "
       "AND d NOT LIKE '%按小时加收%' AND e IS NOT NULL AND NOT (f = 1 OR g = 2)"},
      {"select count(distinct idate), count(*) from rep_kf_yy",
       "SELECT count(DISTINCT idate), count(*) FROM rep_kf_yy"},
      {"select (select max(id) from u) as m from t", "SELECT (SELECT max(id) FROM u) AS m FROM t"},
      {"select x from (t1 a inner join t2 b on a.x = b.x) inner join t3 c on c.y = b.y",
       "SELECT x FROM t1 AS a JOIN t2 AS b ON a.x = b.x JOIN t3 AS c ON c.y = b.y"},
      {"select x from a join (b join c on b.id = c.id) on a.id = b.id",
       "SELECT x FROM a JOIN (b JOIN c ON b.id = c.id) ON a.id = b.id"},
      {"select * from t with (nolock) where 1=0", "SELECT * FROM t WHERE 1 = 0"},
      {"(select a from t) union (select b from u order by b)",
       "SELECT a FROM t UNION SELECT * FROM (SELECT b FROM u ORDER BY b)"},
      {"select a from t;", "SELECT a FROM t"},
  };
  expectCases(T, cases);
  expectCases(J, cases);
}

TEST(TranslateSelect, TSqlAliasAssignment) {
  expectCases(T, {
                     {"select zje = sum(je), 'lbl' = 1 from t",
                      "SELECT sum(je) AS zje, 1 AS \"lbl\" FROM t"},
                     {"select sum(x) 'total' from t", "SELECT sum(x) AS \"total\" FROM t"},
                 });
  // In Jet the same text is a comparison, whose True is -1.
  expectCases(J, {{"select a = b from t", "SELECT -(a = b) FROM t"}});
}

TEST(TranslateSelect, TopBecomesLimit) {
  std::vector<Case> cases = {
      {"select top 1 id from zwb where dh='x' order by id desc",
       "SELECT id FROM zwb WHERE dh = 'x' ORDER BY id DESC LIMIT 1"},
      {"select * from t where d = (select top 1 rzrq from zwb order by id)",
       "SELECT * FROM t WHERE d = (SELECT rzrq FROM zwb ORDER BY id LIMIT 1)"},
      {"select top 5 a from t union select top 3 b from u",
       "SELECT * FROM (SELECT a FROM t LIMIT 5) UNION SELECT * FROM (SELECT b FROM u LIMIT 3)"},
  };
  expectCases(T, cases);
  // Access's TOP with an ORDER BY also takes the rows that tie with the last.
  expectCases(J, {cases[2],
                  {"select top 1 id from zwb where dh='x' order by id desc",
                   "SELECT id FROM zwb WHERE dh = 'x' ORDER BY id DESC LIMIT (SELECT count(*) FROM (SELECT rank() OVER "
                   "(ORDER BY id DESC) AS \"t_rank\" FROM zwb WHERE dh = 'x') WHERE \"t_rank\" <= 1)"}});
  expectCases(T, {{"select top (10) a from t", "SELECT a FROM t LIMIT 10"}});
}

TEST(TranslateNames, BracketsQuotesAndChineseNames) {
  std::vector<Case> both = {
      {"SELECT * FROM 系统设置 WHERE 项目='GDt_ZWYSSJ'",
       "SELECT * FROM 系统设置 WHERE 项目 = 'GDt_ZWYSSJ'"},
      {"select [房号] from [房间信息] where [类别]='标准间'",
       "SELECT \"房号\" FROM \"房间信息\" WHERE \"类别\" = '标准间'"},
      {"select [order], [a]]b], t.[key] from [my table] t",
       "SELECT \"order\", \"a]b\", t.\"key\" FROM \"my table\" AS t"},
      // bare names that SQLite reserves are quoted
      {"select plan, action from dbo.t", "SELECT \"plan\", \"action\" FROM t"},
      {"select dbo.t.c from t", "SELECT t.c FROM t"},
  };
  expectCases(T, both);
  expectCases(J, both);
  expectCases(T, {{"select \"a b\" from t", "SELECT \"a b\" FROM t"},
                  {"select * from #tmp", "SELECT * FROM \"#tmp\""}});
}

TEST(TranslateLiterals, StringsNumbersAndParameters) {
  std::vector<Case> both = {
      {"select 'it''s', N'中文', 1.5e3, .5, 12, null",
       "SELECT 'it''s', '中文', 1.5e3, .5, 12, NULL"},
      {"insert into syslog(czy, cz, sj ,bz) values('u','夜审','2024-05-02 03:00:00',:bz)",
       "INSERT INTO syslog (czy, cz, sj, bz) VALUES ('u', '夜审', '2024-05-02 03:00:00', :bz)"},
      {"select ':bz' from t where x = :x", "SELECT ':bz' FROM t WHERE x = :x"},
      {"select a from t where b = ? -- comment\n and c = 'x' /* more */",
       "SELECT a FROM t WHERE b = ? AND c = 'x'"},
  };
  expectCases(T, both);
  expectCases(J, both);
}

TEST(TranslateLiterals, JetDatesAndBooleans) {
  expectCases(J, {
                     {"select #05-02-2024 13:04:05#", "SELECT '2024-05-02 13:04:05'"},
                     {"select #5/2/2024#", "SELECT '2024-05-02 00:00:00'"},
                     {"select #2024-05-02 23:59:59#", "SELECT '2024-05-02 23:59:59'"},
                     {"select #2024-5-2#", "SELECT '2024-05-02 00:00:00'"},
                     {"select #5/2/2024 3:04:05 PM#", "SELECT '2024-05-02 15:04:05'"},
                     {"select #5/2/2024 12:00:00 AM#", "SELECT '2024-05-02 00:00:00'"},
                     {"select #02-29-2024 00:00:00#", "SELECT '2024-02-29 00:00:00'"},
                     {"select #10:30#", "SELECT '1899-12-30 10:30:00'"},
                     {"select \"text\", \"say \"\"hi\"\"\"", "SELECT 'text', 'say \"hi\"'"},
                     {"select true, false from t where b = true", "SELECT -1, 0 FROM t WHERE b = -1"},
                 });
}

TEST(TranslateOperators, ArithmeticBecomesRuntimeCalls) {
  // Access subtracts a date from a date as a count of days: its - has a call of its own.
  expectCases(T, {{"select a+b, a-b, a*b from t", "SELECT t_add(a, b), t_sub(a, b), t_mul(a, b) FROM t"},
                  {"select a+b*c, (a+b)*c, a-(b-c), a-b-c from t",
                   "SELECT t_add(a, t_mul(b, c)), t_mul(t_add(a, b), c), t_sub(a, t_sub(b, c)), t_sub(t_sub(a, b), c) "
                   "FROM t"}});
  expectCases(J, {{"select a+b, a-b, a*b from t", "SELECT t_add(a, b), t_jet_sub(a, b), t_mul(a, b) FROM t"},
                  {"select a+b*c, (a+b)*c, a-(b-c), a-b-c from t",
                   "SELECT t_add(a, t_mul(b, c)), t_mul(t_add(a, b), c), t_jet_sub(a, t_jet_sub(b, c)), "
                   "t_jet_sub(t_jet_sub(a, b), c) FROM t"}});
  std::vector<Case> both = {
      {"select -mlje, - -x, -(a+b), +x, x*-1 from t",
       "SELECT -mlje, -(-x), -t_add(a, b), x, t_mul(x, -1) FROM t"},
      {"update syb set YJYE=YJYE+12.5 where dh='x'",
       "UPDATE syb SET YJYE = t_add(YJYE, 12.5) WHERE dh = 'x'"},
  };
  expectCases(T, both);
  expectCases(J, both);
  expectCases(T, {{"select a/b, a/b/c, a+b/c from t", "SELECT t_div(a, b), t_div(t_div(a, b), c), t_add(a, t_div(b, c)) FROM t"},
                  {"select cast(sl*10 as int)%10, a & b, a | b from zwb",
                   "SELECT t_mod(convert('int', t_mul(sl, 10)), 10), a & b, a | b FROM zwb"},
                  {"select dh+fh+'_C'+ltrim(str(id)) from rzmx",
                   "SELECT t_add(t_add(t_add(dh, fh), '_C'), ltrim(str(id))) FROM rzmx"}});
  // Jet: & joins texts and binds looser than +; / divides in floating point;
  // Mod binds looser than \, which binds looser than * and /.
  expectCases(J, {{"select a & b, a & b + c, a + b & c, x mod 2 from t",
                   "SELECT t_concat(a, b), t_concat(a, t_add(b, c)), t_concat(t_add(a, b), c), "
                   "t_jet_mod(x, 2) FROM t"},
                  {"select a/b/c, a\\b*c, a mod b\\c, a + b mod c from t",
                   "SELECT t_jet_div(t_jet_div(a, b), c), t_jet_intdiv(a, t_mul(b, c)), t_jet_mod(a, t_jet_intdiv(b, c)), "
                   "t_add(a, t_jet_mod(b, c)) FROM t"}});
}

TEST(TranslateOperators, CollationWhereNoOperandIsAColumn) {
  std::vector<Case> both = {
      {"select x from t where 'fz'='FZ'", "SELECT x FROM t WHERE 'fz' = 'FZ' COLLATE TSQL"},
      {"select x from t where a = 'x' and 'x' <> a and a.b >= c",
       "SELECT x FROM t WHERE a = 'x' AND 'x' <> a AND a.b >= c"},
      {"select x from t where upper(a) = upper('b') and ltrim(a) = b",
       "SELECT x FROM t WHERE upper(a) = upper('b') COLLATE TSQL AND ltrim(a) = b"},
      {"select x from t where a+b <> 'x' and a+b < c+d and a+b > 'x' and a+b <= 'y' and a+b >= 'z'",
       "SELECT x FROM t WHERE t_add(a, b) <> 'x' COLLATE TSQL AND t_add(a, b) < t_add(c, d) "
       "COLLATE TSQL AND t_add(a, b) > 'x' COLLATE TSQL AND t_add(a, b) <= 'y' COLLATE TSQL AND "
       "t_add(a, b) >= 'z' COLLATE TSQL"},
      {"select x from t where ltrim(a) between 'a' and b",
       "SELECT x FROM t WHERE ltrim(a) BETWEEN 'a' COLLATE TSQL AND b"},
      {"select x from t where d between '2024-05-01' and '2024-05-02'",
       "SELECT x FROM t WHERE d BETWEEN '2024-05-01' AND '2024-05-02'"},
      {"select x from t where dh+fh in (select dh+fh from rzmx) and dh in ('a')",
       "SELECT x FROM t WHERE t_add(dh, fh) COLLATE TSQL IN (SELECT t_add(dh, fh) FROM rzmx) "
       "AND dh IN ('a')"},
      {"select case ltrim(a) when 'x' then 1 when b then 2 end from t",
       "SELECT CASE ltrim(a) WHEN 'x' COLLATE TSQL THEN 1 WHEN b THEN 2 END FROM t"},
      {"select (select max(b) from u) = 'x' from t",
       "SELECT (SELECT max(b) FROM u) = 'x' COLLATE TSQL FROM t"},
      // numbers and NULL never meet a collation
      {"select x from t where 1=0 and abs(a) > 1 and len(a) between -20 and 20",
       "SELECT x FROM t WHERE 1 = 0 AND abs(a) > 1 AND len(a) BETWEEN -20 AND 20"},
  };
  expectCases(T, both);
  expectCases(T, {{"select x from t where a collate Chinese_PRC_CS_AS = 'X' and b = 'y' "
                   "collate Chinese_PRC_CI_AS",
                   "SELECT x FROM t WHERE a COLLATE TSQLBIN = 'X' AND b = 'y' COLLATE TSQL"},
                  {"select x from t where a collate Chinese_PRC_BIN2 = b and c = 'z' collate Latin1_General_BIN",
                   "SELECT x FROM t WHERE a COLLATE TSQLBIN = b AND c = 'z' COLLATE TSQLBIN"}});
}

TEST(TranslateOperators, ComputedGroupAndOrderKeysGetTheCollation) {
  expectCases(T, {
                     {"select dh+fh, count(*) from t group by dh+fh order by dh+fh desc, 2",
                      "SELECT t_add(dh, fh), count(*) FROM t GROUP BY t_add(dh, fh) COLLATE "
                      "TSQL ORDER BY t_add(dh, fh) COLLATE TSQL DESC, 2"},
                     {"select a from t group by a order by a", "SELECT a FROM t GROUP BY a ORDER BY a"},
                 });
}

}  // namespace
}  // namespace db::translate::test
