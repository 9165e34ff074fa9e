#include "ui/CFileChooser.h"

// The system's chooser sizes and places itself within the monitor it opens on.
void CFileChooser::KeepWithinScreen() {}
