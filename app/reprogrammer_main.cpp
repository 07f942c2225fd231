// lumovar710-reprogrammer: the window, on this machine's USB devices.
#include "vcl_standin/entry_point.h"

int main(int argc, char** argv) { return vcl::StartProgram(argc, argv); }
