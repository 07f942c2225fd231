// lumovar710: the reprogrammer's command-line companion, a thin front end
// over the same core as the window.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/lumovar_image.h"
#include "cli/command_line.h"
#include "cli/image_report.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr char kVersion[] = "1.0.0.12";

int ShowImage(const cli::Command& command) {
  TFtE2Data data("");
  lumovar::LayOutImage(data);
  std::uint8_t image[cli::kReportedBytes];
  std::copy(data.Image, data.Image + cli::kReportedBytes, image);
  if (command.output.empty()) {
    std::cout << cli::HexDump(image, cli::kReportedBytes) << '\n'
              << cli::DescribeImage(image);
    return kExitOk;
  }
  // Written whole to a new file, then renamed, so no half image is left.
  const std::string partial = command.output + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image), sizeof image);
    if (!out.flush()) {
      std::remove(partial.c_str());
      std::cerr << "lumovar710: cannot write '" << command.output << "'\n";
      return kExitFailed;
    }
  }
  if (std::rename(partial.c_str(), command.output.c_str()) != 0) {
    std::remove(partial.c_str());
    std::cerr << "lumovar710: cannot write '" << command.output << "'\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  const cli::ParseResult parsed =
      cli::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok) {
    std::cerr << "lumovar710: " << parsed.error << '\n';
    return kExitUsage;
  }
  switch (parsed.command.action) {
    case cli::Action::Help:
      std::cout << cli::kUsage;
      return kExitOk;
    case cli::Action::Version:
      std::cout << "lumovar710 " << kVersion << '\n';
      return kExitOk;
    case cli::Action::Image:
      return ShowImage(parsed.command);
  }
  return kExitUsage;
}
