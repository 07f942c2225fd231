// SPDX-License-Identifier: MIT
// The fixture of every case on the kernel: each test starts on a bus
// without converters, whatever the one before it left plugged in.
#pragma once

#include <gtest/gtest.h>

#include "kernel_bed.h"

namespace kernel_bed {

class KernelTest : public ::testing::Test {
 protected:
  void TearDown() override { TheBed().UnplugAll(); }
};

template <typename Param>
class KernelTestWithParam : public KernelTest,
                            public ::testing::WithParamInterface<Param> {};

}  // namespace kernel_bed
