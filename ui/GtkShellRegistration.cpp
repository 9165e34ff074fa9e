#include "ui/CShellRegistration.h"

// The package's velkorpc.desktop and velkorpc-mime.xml say it all.
void CShellRegistration::RegisterDocumentType() {}
