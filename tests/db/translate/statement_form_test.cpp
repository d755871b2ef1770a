// The translations a connection keeps by statement form stay bounded, however
// many forms it meets, those translated every time included.

#include <gtest/gtest.h>

#include <string>

#include "db/translate/statement_form.h"

namespace db::translate {
namespace {

TEST(FormCache, StaysBoundedWhateverItMeets) {
  FormCache cache;
  size_t most = 0;
  for (int i = 0; i < 6000; ++i) {
    const std::string n = std::to_string(i);
    // The same few forms every day, as an audit runs them, and forms that are
    // translated every time: changes of the schema, and queries with a
    // parameter of the caller's and a number written as an exponent.
    cache.translate("select a from t where b = " + n, Dialect::TSql, {});
    cache.translate("select a from t where b = 'x' and c = " + n + "e1", Dialect::TSql, {});
    cache.translate("create table t" + n + " (a int)", Dialect::TSql, {});
    cache.translate("select a from t where b = :p and c = " + n + "e1", Dialect::TSql, {});
    most = std::max(most, cache.size());
  }
  EXPECT_LE(most, 4000u);
  EXPECT_GT(most, 100u);
}

}  // namespace
}  // namespace db::translate
