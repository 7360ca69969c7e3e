/* Loads as a library but offers no add-in object. */
int MrlNotAnAddIn(void)
{
    return 7;
}
