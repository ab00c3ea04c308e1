// The panel has no behaviour; this unit only puts its type into the build,
// so templates can name it.
#include "game/ui/TransitionUIPanel.h"
