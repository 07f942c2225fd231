// SPDX-License-Identifier: MIT
// The steps that put an image on an open converter and check it, shared by
// the window's run and the companion's commands.
#pragma once

#include "ee_data.h"
#include "run_report.h"

namespace lumovar {

// Erases the converter, writes the words in `device.Image` and reads them
// back: EraseFailed, WriteFailed, VerifyFailed (with the differences) or
// Reprogrammed. The program's requests to stop are held meanwhile
// (runguard::RunHold).
RunReport EraseWriteVerify(TEeData& device);

// A report of `outcome` for the requests of the last step that the driver
// rejected.
RunReport RejectedIn(Outcome outcome, const TEeData& device);

// Each word of `expected` that `actual` holds differently, in order.
std::vector<WordDifference> WordDifferences(const std::uint8_t* expected,
                                            const std::uint8_t* actual);

}  // namespace lumovar
