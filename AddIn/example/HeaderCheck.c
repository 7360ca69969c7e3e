/* The add-in header must stay plain C: this unit is compiled as C. */
#include "AddIn/MarelAddIn.h"

int MrlExampleHeaderIsC(void)
{
    return (int)sizeof(IMrlClientBankRowVtbl) / (int)sizeof(void *);
}
