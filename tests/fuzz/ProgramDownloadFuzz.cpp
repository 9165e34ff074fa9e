// The program download against a scripted controller: the program number
// text and the object file's body come from the input, the rest is the
// controller's script (see TransferFuzz.h).

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "TransferFuzz.h"
#include "compiler/Translate.h"
#include "link/ProgramDownload.h"
#include "link/Protocol.h"

using namespace velkor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string number = input.ConsumeRandomLengthString(4);
  const std::string body = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 72));
  const std::string path = fuzz::ScratchPath("download.qzo");
  fuzz::WriteScratchFile(path, g_strObjHeader + body);

  fuzz::TransferWitness witness;
  CProgramDownload download(witness, witness, witness);
  download.m_strFilePath = path;
  download.m_strProgNo = number;
  const auto pieces = static_cast<std::uint32_t>((body.size() + 15) / 16);
  const fuzz::TransferLimits limits{CProgramDownload::SILENCE_TICKS, CProgramDownload::SILENCE_TICKS, pieces,
                                    wire::PROGRAM.end};
  fuzz::RunScriptedTransfer(download, witness, limits, input.ConsumeRemainingBytes<std::uint8_t>());
  return 0;
}
