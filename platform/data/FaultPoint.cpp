#include "platform/data/FaultPoint.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void FaultPoint(const char* step)
{
    static const char* const kill = std::getenv("QM_FAULT_STEP");
    static const char* const log = std::getenv("QM_FAULT_LOG");
    if (log) {
        if (FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "%s\n", step);
            std::fclose(f);
        }
    }
    if (kill && std::strcmp(kill, step) == 0)
        std::raise(SIGKILL);
}
