/* A plug-in for the bundle tests: the entry point a host looks for, and one more function. */
int VSTPluginMain(void) { return 2400; }
int TestPlugInAnswer(void) { return 42; }
