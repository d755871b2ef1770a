#pragma once

#include <QString>

struct sqlite3;

// Work on embedded database files as whole files: checking that a file is a
// database, copying one, clearing one away.
//
// Every read and copy goes through SQLite. On Linux, closing any descriptor of
// a file drops every POSIX lock the process holds on it, so a descriptor of our
// own on a database that a connection of this process has open would silently
// release that connection's locks: the next program to close its last
// connection would take itself for the last one and delete the write-ahead log
// still in use here. SQLite keeps a descriptor open until no connection of the
// process holds a lock on the file.
namespace db::embedded {

// Why the main file of the open connection is no whole SQLite database (empty,
// another kind of file, or cut short), or an empty text when it is one. Call it
// before anything is read or written through the connection: SQLite would take
// an empty file for a new database and write into it.
QString notADatabase(sqlite3 *handle, const QString &path);

// The same check for a file no connection of the caller has open yet.
QString notADatabase(const QString &path);

// Writes a whole copy of the database `source` to `target` with SQLite's online
// backup, so that the pages still in the source's write-ahead log are in the
// copy and a copy taken while others write is consistent. A file already at
// `target` is replaced only when the copy is whole; a failed copy leaves no file
// of its own behind. Throws db::Error with SQLite's reason.
void copyDatabase(sqlite3 *source, const QString &target);
void copyDatabase(const QString &source, const QString &target);

// The database file and the files SQLite keeps beside it while writing.
void removeDatabaseFiles(const QString &file);

}  // namespace db::embedded
