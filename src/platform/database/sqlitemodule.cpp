// Loadable form of the connection's text functions for the sqlite3 shell:
//   sqlite3 Veskora.mdb -cmd '.load ./libveskora_sqlite'
#include "platform/database/sqlitetext.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

extern "C" __attribute__((visibility("default"))) int
sqlite3_veskorasqlite_init(sqlite3* db, char**, const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    return SqliteText::registerAll(db);
}
