/* A library that brings its process down as soon as it is loaded. */
#include <stdlib.h>

__attribute__((constructor)) static void crashAtLoad(void)
{
    abort();
}

int DllGetClassObject(void)
{
    return 0;
}
