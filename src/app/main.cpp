// Brindlewick: windowed, or --headless for tests and screenshots. See --help.
#include "app/App.h"
#include "app/AppOptions.h"

int main(int argc, char** argv) {
    auto parsed = app::ParsedCommandLine::Parse(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    return app::App(std::move(*parsed.options)).Run();
}
