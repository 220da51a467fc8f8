/*
 * Gives the collector's icon by asking the shared program icon for the Collector kind.
 */
#include "collector/ui/kalvix_icon.h"

#include "common/ui/program_icon.h"

namespace kalvix {

QIcon kalvixIcon()
{
    return programIcon(ProgramKind::Collector);
}

} // namespace kalvix
