// Runs the GUI tests inside one wx application object (the program's own),
// without its start-up: each test starts the program as it needs.

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/init.h>

#include "ui/CVelkorApp.h"

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
  ADD_FAILURE_AT(file.utf8_string().c_str(), line)
      << "wx assertion in " << function.utf8_string() << ": " << condition.utf8_string() << " "
      << message.utf8_string();
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display.
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  // A bare system's locale: the program brings its Chinese texts itself.
  ::setenv("LANG", "C", 1);
  ::setenv("LC_ALL", "C", 1);
  ::unsetenv("LANGUAGE");
  wxApp::SetInstance(new CVelkorApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "cannot start wxWidgets: is there a display?\n");
    return 1;
  }
  wxSetAssertHandler(FailOnAssert);
  const int result = RUN_ALL_TESTS();
  wxEntryCleanup();
  return result;
}
