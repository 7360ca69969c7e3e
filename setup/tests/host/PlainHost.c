/* An installer that is no Qt program: loads the setup library by its path,
 * connects with the password of its standard input's first line, makes a
 * database from a script file twice (the second must fail) and ends, with
 * or without unloading the library first.
 *
 *   marel_setup_plain_host LIBRARY SERVER LOGIN DATABASE SCRIPT [unload] < password
 *
 * Prints "connect N", "makedb N", "again N"; exit code 0 when it got so far. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef unsigned char (*ConnectFn)(const char *, const char *, const char *);
typedef unsigned char (*DatabaseFn)(const char *, const char *);

int main(int argc, char **argv)
{
    if (argc < 6)
        return 2;
    char password[256];
    if (!fgets(password, sizeof password, stdin))
        return 2;
    password[strcspn(password, "\r\n")] = 0;
    FILE *f = fopen(argv[5], "rb");
    if (!f)
        return 2;
    static char script[1 << 16];
    const size_t n = fread(script, 1, sizeof script - 1, f);
    script[n] = 0;
    fclose(f);

    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "%s\n", dlerror());
        return 3;
    }
    ConnectFn connect = (ConnectFn)dlsym(library, "SetupConnect");
    DatabaseFn makeDb = (DatabaseFn)dlsym(library, "MakeDB2");
    if (!connect || !makeDb)
        return 4;
    printf("connect %d\n", connect(argv[2], argv[3], password));
    printf("makedb %d\n", makeDb(argv[4], script));
    printf("again %d\n", makeDb(argv[4], script));
    fflush(stdout);
    if (argc > 6 && strcmp(argv[6], "unload") == 0)
        dlclose(library);
    return 0;
}
