// The sound table (data/audio/sounds.json): any bytes load into a complete table or fail with
// a status naming the file, never with an exception.
#include <unistd.h>

#include <filesystem>

#include "FuzzSupport.h"
#include "game/audio/SoundTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("dayfall-fuzz-sounds-" + std::to_string(::getpid()) + ".json");
  fuzz::WriteFile(file, fuzz::Text(data, size));
  SoundTable table;
  const df::SoundBankStatus status = table.Load(file.string());
  if (!status.ok && status.detail.find(file.string()) != 0) fuzz::Broken("a sound table error not naming its file");
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return 0;
}
