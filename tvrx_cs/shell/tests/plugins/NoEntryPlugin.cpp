// A library that is no plug-in of ours: it lacks PluginEntry.
extern "C" __attribute__((visibility("default"))) int SomethingElse()
{
    return 2;
}
