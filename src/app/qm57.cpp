#include "app/qm57.h"

// Placeholder until the main screen is in: quits at once.
int qm57() { return 1; }
