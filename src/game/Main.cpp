#include <cstdio>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"

int main(int argc, char** argv) {
    CommandLine options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "stagestrike: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", CommandLine::Usage().c_str());
        return 0;
    }
    Application application(options);
    return application.Run();
}
