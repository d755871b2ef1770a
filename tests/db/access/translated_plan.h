#pragma once

// SQLite's plan (EXPLAIN QUERY PLAN, one line per step) of a T-SQL statement
// as the engine translates it against the tables of a database file, for the
// tests that show which plan a statement's shape gets.

#include <string>

#include <QString>

std::string translatedPlan(const QString &databaseFile, const std::string &sql);
