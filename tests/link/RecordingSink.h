#pragma once
// A message sink that keeps what the user would have been shown.

#include <string>
#include <vector>

#include "common/Sinks.h"

namespace velkor::test {

class RecordingSink : public IMessageSink {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void NoteDetail(const std::string& text) override { details.push_back(text); }

  std::vector<std::string> messages;
  std::vector<std::string> details;
};

}  // namespace velkor::test
