/*
 * Holds the program kind in one process-wide variable, which is Main until setProgramKind changes
 * it.
 */
#include "common/core/program_kind.h"

namespace {
ProgramKind current = ProgramKind::Main;
}

void setProgramKind(ProgramKind kind)
{
    current = kind;
}

ProgramKind programKind()
{
    return current;
}
