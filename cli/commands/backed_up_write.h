// SPDX-License-Identifier: MIT
// A write that keeps the old image first: under one open, the converter's
// words are read twice, and saved when the two reads agree (whatever their
// checksum), the new image is made, and only then erased, written and read
// back, with the requests to stop held from the erase on, until the outcome
// is printed (CatchStopRequests). `program`, `restore` and the production
// line all write this way.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "backup_store.h"
#include "ee_data.h"
#include "run_report.h"

namespace cli {

// Makes the image to write once the old one is safe (a production line
// hands out a serial number then); a problem line stops before the erase.
using ImageMaker = std::function<std::string(EepromImage& image)>;

// How one converter is written.
struct WritePlan {
  const BackupStore* backups = nullptr;  // where the old image is saved first
  bool read_old = false;  // read the old image even without a backup
  bool chip_id = false;   // read an FT232R's factory chip ID first
  // Whether the old image says the converter needs no write at all.
  std::function<bool(const EepromImage& old)> leave_alone;
  ImageMaker make_image;
};

struct BackedUpWrite {
  // NotOpened, ReadFailed (the old image's reads: one rejected, or the two
  // disagree), or a run's outcome.
  lumovar::RunReport report;
  // When set, the backup could not be saved or the image made, after the
  // old image's reads where there were any: nothing erased.
  std::string problem;
  bool left_alone = false;               // nothing written: not needed
  std::string backup;                    // the backup's file, when saved
  std::optional<EepromImage> old_image;  // as read, when it was
  std::optional<std::uint32_t> chip_id;  // an FT232R's, when asked for
};

BackedUpWrite WriteBackedUp(const std::string& path, const WritePlan& plan);

}  // namespace cli
