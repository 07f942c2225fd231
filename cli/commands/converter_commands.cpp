// SPDX-License-Identifier: MIT
#include "converter_commands.h"

#include <cstdio>
#include <optional>
#include <string>

#include "backed_up_write.h"
#include "backup_store.h"
#include "chip_kind.h"
#include "chosen_converter.h"
#include "companion_lines.h"
#include "converter_link.h"
#include "durable_file.h"
#include "exit_status.h"
#include "ft_e2_data.h"
#include "image_file.h"
#include "image_output.h"
#include "image_report.h"
#include "lumovar_image.h"
#include "lumovar_image_bytes.h"
#include "run_cause.h"
#include "terminal_text.h"
#include "usb_identity.h"
#include "usb_session.h"

namespace cli {
namespace {

using lumovar::ConverterLink;
using lumovar::Outcome;
using lumovar::RunReport;

// The cause of a failure on its own line, then the outcome line: the
// outcome's text, or `success` for a success where one is given.
int Finish(const CommandRun& run, const RunReport& report,
           const char* success = nullptr) {
  if (!report.Succeeded()) {
    const std::string cause = RunCause(report, run.usb.PermissionHint());
    if (!cause.empty()) {
      run.out << kProgramName << TerminalText(cause) << '\n';
    }
  }
  run.out << (report.Succeeded() && success
                  ? success
                  : lumovar::OutcomeText(report.outcome))
          << '\n';
  return report.Succeeded() ? kExitOk : kExitFailed;
}

int BadInput(const CommandRun& run, const std::string& problem) {
  return RefuseInput(run.err, problem);
}

// Checked before anything is sent, so that a backup that cannot be kept
// stops the command while the converter is still untouched.
std::optional<BackupStore> BackupsFor(const CommandRun& run,
                                      std::string& problem) {
  if (run.command.no_backup) return std::nullopt;
  return BackupStore::Open(problem);
}

// A file that cannot be kept once the converter's image was read (a
// backup, read's --output): requests were sent, so it ends as the read's
// failure, its cause, then FAILED TO READ DEVICE, and status 1.
int ImageNotKept(const CommandRun& run, const std::string& cause) {
  run.out << kProgramName << TerminalText(cause) << '\n'
          << lumovar::kFailedToRead << '\n';
  return kExitFailed;
}

// The old image saved, then `image` written and read back; the backup's
// line comes first, whatever follows. A backup that cannot be saved ends
// as ImageNotKept, nothing erased.
int RunBackedUpWrite(const CommandRun& run, const std::string& path,
                     const EepromImage& image,
                     const std::optional<BackupStore>& backups,
                     RunReport& report) {
  WritePlan plan;
  plan.backups = backups ? &*backups : nullptr;
  plan.make_image = [&image](EepromImage& made) {
    made = image;
    return std::string();
  };
  const BackedUpWrite write = WriteBackedUp(path, plan);
  report = write.report;
  if (!write.backup.empty()) {
    run.out << kProgramName
            << "backup of the old image: " << TerminalText(write.backup)
            << '\n';
  }
  if (!write.problem.empty()) {
    return ImageNotKept(run, write.problem + "; nothing was erased");
  }
  return report.Succeeded() ? kExitOk : Finish(run, report);
}

void ShowSimulated(const CommandRun& run) {
  const EepromReader simulated = run.usb.SimulatedEeprom();
  if (!simulated) return;
  EepromImage image;
  std::size_t offset = 0;
  for (const std::uint16_t word : simulated()) {
    image[offset++] = static_cast<std::uint8_t>(word & 0xFF);
    image[offset++] = static_cast<std::uint8_t>(word >> 8);
  }
  run.out << "EEPROM of the simulated converter after the run:\n"
          << ReportImage(image) << '\n';
}

// The image in command.file, or the one a run writes.
std::optional<EepromImage> ImageToCompare(const CommandRun& run) {
  EepromImage image;
  if (run.command.file.empty()) {
    const std::string unfit = LumovarImageBytes(lumovar::kSerialNumber, image);
    if (unfit.empty()) return image;
    BadInput(run, unfit);
    return std::nullopt;
  }
  ImageFile file = LoadImageFile(run.command.file);
  if (!file.problem.empty()) {
    BadInput(run, file.problem);
    return std::nullopt;
  }
  return file.bytes;
}

std::string ChipIdLine(ConverterLink& link) {
  std::uint32_t id = 0;
  if (!link.ReadChipId(id)) return "Chip ID         (not readable)\n";
  char line[64];
  std::snprintf(line, sizeof line,
                "Chip ID         0x%08X (words 0x43, 0x44)\n", id);
  return line;
}

// The identity a converter comes back with after a restore of `image`: a
// chip that finds a wrong checksum ignores the image and takes its default.
std::string RestoredReplugHint(const EepromImage& image) {
  if (!ChecksumIsRight(image.data())) {
    return ReplugHint(kChipVendorId, kDefaultProductId);
  }
  return ReplugHint(ImageWordAt(image.data(), kVendorIdOffset),
                    ImageWordAt(image.data(), kProductIdOffset));
}

}  // namespace

int ReadCommand(const CommandRun& run) {
  const std::string& output = run.command.output;
  // Raw bytes on standard output leave the lines to standard error.
  const CommandRun lines_to_err{run.command, run.usb, run.err, run.err};
  const CommandRun& said = output == kStandardOutput ? lines_to_err : run;
  if (!output.empty() && output != kStandardOutput) {
    const std::string problem = WritableFileProblem(output);
    if (!problem.empty()) return BadInput(run, problem);
  }
  const ChosenConverter chosen = ChooseFor(said, DeviceUse::Read);
  if (chosen.exit_status != kExitOk) return chosen.exit_status;
  ConverterLink link(chosen.choice.path.c_str());
  if (!link.Opened()) return Finish(said, link.Opening());
  EepromImage image;
  const RunReport report = link.Read(image);
  // A file holds the whole image or nothing.
  if (!report.Succeeded()) return Finish(said, report);
  if (!output.empty()) {
    const std::string problem = WriteImageOut(output, image, run.out);
    if (!problem.empty()) return ImageNotKept(said, problem);
    return Finish(said, report);
  }
  run.out << "Device          " << TerminalText(chosen.choice.path) << '\n'
          << "Chip kind       "
          << ChipKindName(chosen.choice.path, chosen.choice.release) << '\n'
          << ReportImage(image);
  if (KeepsChipId(chosen.choice.path, chosen.choice.release))
    run.out << ChipIdLine(link);
  return Finish(run, report);
}

int ProgramCommand(const CommandRun& run) {
  EepromImage image;
  std::string problem = LumovarImageBytes(lumovar::kSerialNumber, image);
  if (!problem.empty()) return BadInput(run, problem);
  const std::optional<BackupStore> backups = BackupsFor(run, problem);
  if (!problem.empty()) return BadInput(run, problem);
  const ChosenConverter chosen = ChooseFor(run, DeviceUse::Program);
  if (chosen.exit_status != kExitOk) return chosen.exit_status;
  RunReport report;
  const int status =
      RunBackedUpWrite(run, chosen.choice.path, image, backups, report);
  ShowSimulated(run);
  if (status != kExitOk) return status;
  run.out << ReplugHint(kChipVendorId, kLumovarProductId) << '\n';
  return Finish(run, report);
}

int RestoreCommand(const CommandRun& run) {
  const bool as_is = run.command.force;
  const ImageFile file = LoadImageFile(
      run.command.file, as_is ? ImageCheck::SizeOnly : ImageCheck::Whole);
  if (!file.problem.empty()) return BadInput(run, file.problem);
  const std::string identity = as_is ? "" : IdentityProblem(file.bytes);
  if (!identity.empty()) {
    return BadInput(run, "'" + run.command.file + "' " + identity +
                             " (--force writes it anyway)");
  }
  std::string problem;
  const std::optional<BackupStore> backups = BackupsFor(run, problem);
  if (!problem.empty()) return BadInput(run, problem);
  const ChosenConverter chosen = ChooseFor(run, DeviceUse::Restore);
  if (chosen.exit_status != kExitOk) return chosen.exit_status;
  RunReport report;
  const int status =
      RunBackedUpWrite(run, chosen.choice.path, file.bytes, backups, report);
  if (status != kExitOk) return status;
  run.out << RestoredReplugHint(file.bytes) << '\n';
  return Finish(run, report, kRestored);
}

int VerifyCommand(const CommandRun& run) {
  const std::optional<EepromImage> expected = ImageToCompare(run);
  if (!expected) return kExitUsage;
  const ChosenConverter chosen = ChooseFor(run, DeviceUse::Read);
  if (chosen.exit_status != kExitOk) return chosen.exit_status;
  ConverterLink link(chosen.choice.path.c_str());
  if (!link.Opened()) return Finish(run, link.Opening());
  EepromImage read;
  return Finish(run, link.Compare(*expected, read));
}

}  // namespace cli
