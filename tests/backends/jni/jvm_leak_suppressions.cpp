// The Java VM of a test program is never destroyed (a process can create only one), so what it
// and its libraries allocated for themselves is still held at exit; the leak checker leaves that
// alone. Nothing else in these programs uses zlib.
extern "C" const char* __lsan_default_suppressions() { return "leak:/lib/jvm/\nleak:libz.so\n"; }
