// The desktop program's entry point.
#include "ui/CVelkorApp.h"

wxIMPLEMENT_APP(CVelkorApp);
