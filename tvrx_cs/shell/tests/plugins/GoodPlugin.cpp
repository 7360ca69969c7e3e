// A plug-in library as the main window loads it: it exports PluginEntry.
extern "C" __attribute__((visibility("default"))) int PluginEntry()
{
    return 1;
}
