#include "virtual_converter/demo_converter.h"

#include "eeprom/ft_e2_data.h"

namespace virtual_converter {

const char kDemoConverterPath[] =
    "\\\\?\\usb#vid_0403&pid_6001#a9c4e2f1#"
    "{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

std::unique_ptr<DemoConverter> MakeDemoConverter() {
  auto simulated = std::make_unique<DemoConverter>();
  simulated->chip = simulated->bus.Plug(kDemoConverterPath);
  // What such a converter carries from the factory: the vendor's own names,
  // a serial number of its own, the default IDs.
  TFtE2Data factory("");
  factory.Build("FTDI", "FT232R USB UART", "A9C4E2F1", 0, 0, 0, 0, 1, 0,
                0x0200);
  Eeprom words;
  factory.Rewind();
  for (auto& word : words) word = factory.GetWord();
  simulated->chip->SetContents(words);
  return simulated;
}

}  // namespace virtual_converter
