// SPDX-License-Identifier: MIT
// The companion's exit statuses, the one place they are defined; the manual
// page (lumovar710(1), EXIT STATUS) says the same to the user.
#pragma once

namespace cli {

// Done: the converter was read, written, or matches.
constexpr int kExitOk = 0;
// Requests were sent and something failed, or the converter differs from
// the image: the outcome line says which.
constexpr int kExitFailed = 1;
// Bad input or a file that cannot be kept: nothing was sent to a converter.
constexpr int kExitUsage = 2;

}  // namespace cli
