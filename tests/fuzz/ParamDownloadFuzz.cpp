// The parameter download against a scripted controller: the page number text
// and the register lines come from the input, the rest is the controller's
// script (see TransferFuzz.h).

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "TransferFuzz.h"
#include "files/RegisterFormat.h"
#include "link/ParamDownload.h"
#include "link/Protocol.h"

using namespace velkor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string page = input.ConsumeRandomLengthString(4);
  const std::string lines = input.ConsumeRandomLengthString(160);
  const std::string path = fuzz::ScratchPath("download.dat");
  fuzz::WriteScratchFile(path, g_strParHeader + "\r\n" + lines);

  fuzz::TransferWitness witness;
  CParamDownload download(witness, witness, witness);
  download.m_strFilePath = path;
  download.m_strPageNo = page;
  // Every line, the last one without a line end included, could open a packet.
  const auto lineCount = static_cast<std::uint32_t>(std::count(lines.begin(), lines.end(), '\n') + 1);
  const fuzz::TransferLimits limits{CParamDownload::SILENCE_TICKS, CParamDownload::SILENCE_TICKS, lineCount,
                                    wire::PARAMS.end};
  fuzz::RunScriptedTransfer(download, witness, limits, input.ConsumeRemainingBytes<std::uint8_t>());
  return 0;
}
