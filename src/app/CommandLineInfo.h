#pragma once
#include <QString>
#include <optional>

// The options that only print something: --help (-h) and --version (-v).
// They are answered before the application object exists, so they work
// without a display. Thread: the program's start, before anything else runs.
class CommandLineInfo {
public:
    // The text --help prints: how to start Vardlo, its options, the
    // environment variables it reads and where it keeps its files.
    static QString usage();
    static QString version();
    // When the arguments ask for help or the version: prints it to standard
    // output and gives the exit status (0); otherwise nothing.
    static std::optional<int> answer(int argc, const char* const* argv);
};
