// SPDX-License-Identifier: MIT
#include "backed_up_write.h"

#include "console.h"
#include "converter_link.h"

namespace cli {

BackedUpWrite WriteBackedUp(const std::string& path, const WritePlan& plan) {
  BackedUpWrite result;
  lumovar::ConverterLink link(path.c_str());
  if (!link.Opened()) {
    result.report = link.Opening();
    return result;
  }
  if (plan.chip_id) {
    std::uint32_t id = 0;
    if (link.ReadChipId(id)) result.chip_id = id;
  }
  if (plan.backups || plan.read_old) {
    EepromImage old;
    // A backup is kept only of an image that two reads agree on; the read
    // that only decides whether to write at all needs no second one.
    result.report = plan.backups ? link.ReadTwice(old) : link.Read(old);
    if (!result.report.Succeeded()) return result;
    result.old_image = old;
    if (plan.leave_alone && plan.leave_alone(old)) {
      result.left_alone = true;
      return result;
    }
  }
  if (plan.backups) {
    result.backup = plan.backups->Save(*result.old_image, path, result.problem);
    if (!result.problem.empty()) return result;
  }
  EepromImage image;
  result.problem = plan.make_image(image);
  if (!result.problem.empty()) return result;
  // The run holds the requests to stop from its erase on; caught from here
  // for good, they also wait for the outcome to be printed.
  CatchStopRequests();
  result.report = link.Write(image);
  return result;
}

}  // namespace cli
