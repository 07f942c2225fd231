// SPDX-License-Identifier: MIT
#include "demo_converter.h"

namespace virtual_converter {

const char kDemoConverterPath[] =
    "\\\\?\\usb#vid_0403&pid_6001#a9c4e2f1#"
    "{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

// What such a converter carries from the factory, recorded word by word: the
// default IDs 0403:6001, release 0x0200, bus powered at 90 mA, the vendor's
// own names "FTDI" and "FT232R USB UART", the serial number "A9C4E2F1", and
// the checksum in the last word.
const Eeprom kDemoFactoryImage = {
    0x0000, 0x0403, 0x6001, 0x0200, 0x2da0, 0x0008, 0x0200, 0x0a94,  //
    0x209e, 0x12be, 0x030a, 0x0046, 0x0054, 0x0044, 0x0049, 0x0320,  //
    0x0046, 0x0054, 0x0032, 0x0033, 0x0032, 0x0052, 0x0020, 0x0055,  //
    0x0053, 0x0042, 0x0020, 0x0055, 0x0041, 0x0052, 0x0054, 0x0312,  //
    0x0041, 0x0039, 0x0043, 0x0034, 0x0045, 0x0032, 0x0046, 0x0031,  //
    0x0302, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0001, 0x311d,  //
};

std::unique_ptr<DemoConverter> MakeDemoConverter() {
  auto simulated = std::make_unique<DemoConverter>();
  simulated->chip = simulated->bus.Plug(kDemoConverterPath);
  simulated->chip->SetContents(kDemoFactoryImage);
  return simulated;
}

}  // namespace virtual_converter
