// The main screen: builds the application frame and runs it until the
// user quits (1) or the frame must be built again (0).
#pragma once

int qm57();
