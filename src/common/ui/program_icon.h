#pragma once

#include "common/core/program_kind.h"

#include <QIcon>

// The programs' own icon: a rounded square with the program's letter, a white
// K on blue for Kalvix, a white T on orange for Teloran (the colours of its
// logo). The same shapes as dist/icons/kalvix.svg and teloran.svg, which the
// desktop shows, so the window, the tray and the menu show one picture.
QIcon programIcon(ProgramKind kind);
