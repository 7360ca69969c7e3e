/* The exports of the setup library libMarSetup.so, for an installer that
 * loads it. Texts are zero-terminated UTF-8; each call answers 1 on
 * success and 0 on failure, whose reason goes to libMarSetup.log beside
 * the library (or in ~/.local/state/marel when that folder is not
 * writable). Calls come one after the other from one thread.
 *
 *   SetupConnect(server, login, password)   "sqlite:/folder" or "host[:port]"
 *   MakeDB2(database, script)                creates it and applies the script
 *   DBUpdate(database, script)               applies the script
 *   RestoreS / RestoreB(database, file)      replaces it by the file's newest set
 *
 * A script holds lines "loadscm=FILE", "loaddll=FILE", "loadsql=FILE" and
 * "comparator=cmp1" or "cmp2". */
#ifndef MAREL_MARSETUP_H
#define MAREL_MARSETUP_H

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char (*MarSetupConnectFn)(const char *server, const char *login, const char *password);
typedef unsigned char (*MarSetupDatabaseFn)(const char *database, const char *text);

unsigned char SetupConnect(const char *server, const char *login, const char *password);
unsigned char MakeDB2(const char *database, const char *script);
unsigned char DBUpdate(const char *database, const char *script);
unsigned char RestoreS(const char *database, const char *file);
unsigned char RestoreB(const char *database, const char *file);

#ifdef __cplusplus
}
#endif

#endif
