// SPDX-License-Identifier: MIT
#include "converter_control_client.h"

namespace emulated_converter {

// Turns typed calls into synchronous DeviceIoControl requests on one handle, opened here and
// closed by the destructor. The open is retried every 50 ms until it succeeds or the deadline
// passes, so even a timeout of 0 tries once. Callers check ok() first, since the requests
// themselves do not.
Control::Control(DWORD timeout_ms) : handle_(INVALID_HANDLE_VALUE) {
  constexpr DWORD kInterval = 50;
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    handle_ = CreateFileA(CONVERTER_CONTROL_PATH, GENERIC_READ | GENERIC_WRITE,
                          0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (ok() || GetTickCount64() >= deadline) return;
    Sleep(kInterval);
  }
}

Control::~Control() {
  if (ok()) CloseHandle(handle_);
}

bool Control::Request(DWORD code, const void* in, DWORD in_size, void* out,
                      DWORD out_size) {
  DWORD returned = 0;
  // The byte count must match exactly: a short answer counts as a failure, and a request without
  // output expects 0 bytes back.
  return DeviceIoControl(handle_, code, const_cast<void*>(in), in_size, out,
                         out_size, &returned, nullptr) &&
         returned == out_size;
}

bool Control::Seed(const Words& words) {
  return Request(IOCTL_CONVERTER_SEED, words.data(), sizeof words, nullptr, 0);
}

std::optional<Words> Control::Dump() {
  Words words{};
  if (!Request(IOCTL_CONVERTER_DUMP, nullptr, 0, words.data(), sizeof words)) {
    return std::nullopt;
  }
  return words;
}

bool Control::SetFaults(const ConverterFaults& faults) {
  return Request(IOCTL_CONVERTER_FAULTS, &faults, sizeof faults, nullptr, 0);
}

std::optional<std::vector<ConverterRequest>> Control::Log() {
  ConverterLog log{};
  if (!Request(IOCTL_CONVERTER_LOG, nullptr, 0, &log, sizeof log)) {
    return std::nullopt;
  }
  // Only the first count entries hold requests; the unused rest of the array stays out.
  return std::vector<ConverterRequest>(log.requests, log.requests + log.count);
}

bool Control::SetPresence(bool converter, unsigned others) {
  const ConverterPresence presence{converter ? 1u : 0u, others};
  return Request(IOCTL_CONVERTER_PRESENCE, &presence, sizeof presence, nullptr,
                 0);
}

}  // namespace emulated_converter
