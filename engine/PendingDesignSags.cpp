// Stand-ins for the design families whose evaluators are not built yet: each answers as a
// failed evaluation does, so a lens of such a code never shows a made-up surface.
// Remove an entry here when its family's own implementation is added.

#include "engine/DesignSags.h"

#include "common/CheckedMath.h"

double NimbraSagAtChord(double)
{
    throw ArithError("no aspheric-back profile set");
}
