#pragma once

// The SQL Server and Jet semantics that the embedded engine adds to every SQLite
// connection. The translator (db/translate) rewrites T-SQL and Jet syntax into
// SQLite syntax that calls what is registered here; everything listed below is
// a promise between the two.
//
// Collations
//   TSQL      Given to every text column by the translated DDL, and by the
//             translator to a comparison none of whose operands is a bare
//             column reference, to computed keys and to the text items of
//             DISTINCT, UNION and derived tables. Texts are equal without regard
//             to case, character width and trailing blanks, and ordered by
//             pinyin (ICU), as SQL
//             Server's Chinese case-insensitive collations do. A text that looks
//             like a date is a text.
//   TSQLBIN   Given by the translator where a statement names a case-sensitive
//             or binary SQL Server collation ("_CS", "_BIN", "_BIN2"): texts are
//             equal when their bytes are, without their trailing blanks, and
//             ordered by the characters' codes.
//   TSQLDATE  Given to every date-time column (declared "DATETIME TEXT", so its
//             values stay texts) and by the translator to comparisons and keys
//             of date-time type: two texts that read as date-times in any form
//             SQL Server converts compare as instants ('2024-05-02' =
//             '2024-05-02 00:00:00', the empty text is 1900-01-01 00:00:00);
//             others as TSQL.
//
// Declared types name the source type first ("VARCHAR TEXT(10)", "BIT INTEGER"),
// which the translator reads back to convert by type (db/translate/typing.h).
// Money and decimal columns are declared with REAL affinity ("MONEY REAL",
// "DECIMAL REAL(18,2)"), so whole amounts are decimal values too.
//
// Operators (the translator turns the operator into the call)
//   t_add(a,b)     T-SQL and Jet "+": NULL in, NULL out; two texts join; a
//                  date-time text plus a number adds days; otherwise numbers
//                  add exactly (see "Numbers" below).
//   t_sub(a,b)     "-"; a date-time minus a number subtracts days.
//   t_mul(a,b)     "*".
//   t_div(a,b)     "/": two integers give the integer quotient truncated toward
//                  zero; division by zero is the error
//                  "Divide by zero error encountered.".
//   t_concat(a,b)  Jet "&": NULL counts as the empty text.
//
// Functions under their T-SQL names (the translator maps Jet's names onto them)
//   getdate()                   the injectable clock (platform::now()), read
//                               once per run of a statement (every row sees the
//                               same value, as in SQL Server), written as every
//                               date-time below ("yyyy-MM-dd HH:mm:ss[.zzz]")
//   t_today()                   Jet Date(): today at 00:00:00
//   datediff(part, a, b)        boundaries of `part` crossed from a to b
//   dateadd(part, n, d)         d plus n units of `part`
//   datepart(part, d), year(d), month(d), day(d)
//                               part is one of: year quarter month dayofyear day
//                               week weekday hour minute second millisecond
//                               (the translator writes it as a text literal in
//                               that spelling, from T-SQL keywords or Jet codes)
//   convert(type, x [, style])  type as a text literal in lower case without
//                               blanks: 'varchar(20)', 'datetime', 'int',
//                               'money', 'decimal(18,2)', 'float', ... ; also
//                               the target of CAST and of Jet's CStr, CInt,
//                               CLng, CDbl, CCur, CDate
//   isdate(x), str(x [,len [,dec]]), len(s), charindex(find, s [, start]),
//   left(s, n), right(s, n), substring(s, start, len), space(n),
//                               (LEFT and RIGHT are SQLite keywords: the call
//                               must be written with a quoted name, "left"(s, n))
//   replicate(s, n), floor(x), ceiling(x), round(x, n [, truncate]),
//   replace(s, find, with) (finds as the TSQL collation compares),
//   ascii(s), char(n) (GBK bytes), nchar(n), unicode(s) (UTF-16 units),
//   upper(s), lower(s) (every script), reverse(s), stuff(s, start, n, with),
//   quotename(s [, q]), patindex(pattern, s), isnumeric(x),
//   sign(x), power(x, y) (whole when x is), sqrt, square, exp, log, log10,
//   pi(), sin, cos, tan, cot, asin, acos, atan, atn2 (floats)
//   t_decimal_text(x, scale)    a decimal as text with every decimal of its
//                               scale, as convert to text writes it
//   t_jet_round(x [, n]), t_jet_fix(x), t_jet_asc(s)
//                               Access's Round (half to even), Fix and Asc
//   sum(x)                      replaces SQLite's sum: exact, as "Numbers" says
//   t_avg(x)                    T-SQL avg: whole when every value is whole
//   like(pattern, x [, esc])    replaces SQLite's LIKE: SQL Server's classes
//                               ([a-c], [^a-c]), case ignored, the value's
//                               trailing blanks ignored
//   t_store(type, x)            x as a column of that type stores it: convert,
//                               but char(n) pads without cutting
//   t_number(type, x)           a text compared with a number, converted to
//                               it; NULL when it reads as no number
//   t_round_even(x)             Jet CInt/CLng: half to even
//   t_ident_current(table)      ident_current
//   t_format(x, fmt)            Jet Format()
//   t_val(s)                    Jet Val()
//   t_fits(value, n, national)  CHECK of a char/varchar(n) column (national 0:
//                               at most n GBK bytes) or nchar/nvarchar(n)
//                               (national 1: at most n characters); NULL fits.
//                               The engine reports a failed t_fits check as
//                               "String or binary data would be truncated."
//
// Date-time values are stored as text. Every function above that returns one
// writes "yyyy-MM-dd HH:mm:ss" with ".zzz" only when the milliseconds are not
// zero; every function that takes one accepts the forms SQL Server converts
// (see datetimetext.h), held to ticks of 1/300 s. An empty text is
// 1900-01-01 00:00:00.
//
// Numbers: money and decimal columns have NUMERIC affinity and hold integers or
// doubles. Arithmetic and sums are carried out so that results are exact to four
// decimals as they are in SQL Server's money and decimal types: 3*128.8 = 386.4,
// 0.1+0.2-0.3 = 0, the sum of 0.1 ten times is 1.

struct sqlite3;

namespace db::embedded {

// Registers the collation and every function above on the connection.
// Returns an SQLite result code.
int registerRuntime(sqlite3 *connection);

}  // namespace db::embedded
