// SPDX-License-Identifier: MIT
#include "usbfs_device.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

namespace emulated_usb {
namespace {

using usbhost::SetupPacket;
using usbhost::Status;
using usbhost::TransferResult;

// Lets a unique_ptr own one GObject reference and give it back on every way out of a scope.
template <typename T>
struct Unref {
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref<T>>;

// What the node claims to support: only what changes how libusb submits and
// reaps, all of which is honoured here.
constexpr std::uint32_t kCapabilities =
    USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
    USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;

constexpr std::size_t kSetupSize = 8;
// Bits 5 and 6 of bmRequestType tell who defines the request: 0x00 the USB standard, 0x40 the
// vendor. Class requests, 0x20, match neither and stall in Answer.
constexpr std::uint8_t kRequestTypeMask = 0x60;
constexpr std::uint8_t kStandardRequest = 0x00;
constexpr std::uint8_t kVendorRequest = 0x40;
constexpr std::uint8_t kGetDescriptor = 0x06;
constexpr std::uint8_t kGetConfiguration = 0x08;
// Also the offset at which the configuration starts in the bytes from Descriptors().
constexpr std::size_t kDeviceDescriptorSize = 18;

constexpr TransferResult kStall = {Status::Stall, 0};

// The client's memory that the pointer at `offset` of `parent` points to,
// copied here; written back when the request completes.
Ref<UMockdevIoctlData> Resolve(UMockdevIoctlData* parent, std::size_t offset,
                               std::size_t length) {
  // The error's text is dropped: a caller sees only a null Ref and answers EFAULT.
  GError* error = nullptr;
  UMockdevIoctlData* data =
      umockdev_ioctl_data_resolve(parent, offset, length, &error);
  g_clear_error(&error);
  return Ref<UMockdevIoctlData>(data);
}

// The 16-bit fields arrive low byte first: 12 00 in bytes 6 and 7 is a wLength of 18. Needs at
// least 8 readable bytes, which SubmitUrb checks beforehand.
SetupPacket SetupFrom(const std::uint8_t* bytes) {
  return {bytes[0], bytes[1],
          static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8),
          static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8),
          static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8)};
}

// One submitted URB, in the client's layout: the struct and, resolved below
// it, its buffer (setup packet, then data stage).
struct Urb {
  // Owns the memory that Fields() and Buffer() point into, so moving an Urb between queues keeps
  // those pointers good. Buffer() can be used only after the buffer pointer has been resolved.
  Ref<UMockdevIoctlData> data;

  usbdevfs_urb* Fields() const {
    return reinterpret_cast<usbdevfs_urb*>(data->data);
  }
  std::uint8_t* Buffer() const {
    return static_cast<std::uint8_t*>(Fields()->buffer);
  }
  // The status is 0 or a negative errno, as the kernel reports it. The length counts the data
  // stage only, not the setup packet.
  void Finish(int status, int actual_length) const {
    Fields()->status = status;
    Fields()->actual_length = actual_length;
    Fields()->error_count = 0;
  }
};

// One open file description of the node.
struct Client {
  std::size_t read_offset = 0;
  std::vector<Urb> in_flight;
  std::deque<Urb> reapable;
};

// The value and errno an ioctl or read returns.
struct Reply {
  long result;
  int error;
};
constexpr Reply kDone = {0, 0};
Reply Error(int error) { return {-1, error}; }

}  // namespace

// All that the signal handlers and the test's calls share, guarded by the one mutex. A request
// enters through OnIoctl or OnRead; a submitted URB is then held, left in flight, or run at once
// and queued for its client to reap. Both UsbfsDevice and each connected signal own a reference,
// so a late signal still finds it alive.
struct UsbfsDevice::State {
  State(Bytes descriptors, std::uint8_t address,
        std::shared_ptr<virtual_converter::EmulatedFtChip> chip)
      : descriptors(std::move(descriptors)),
        address(address),
        chip(std::move(chip)) {}

  // Each answers one request; nullopt leaves the client waiting. Called with
  // the mutex held.
  std::optional<Reply> Ioctl(UMockdevIoctlClient* client);
  std::optional<Reply> SubmitUrb(UMockdevIoctlClient* client,
                                 UMockdevIoctlData* arg);
  Reply ReapUrb(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  Reply DiscardUrb(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  Reply ControlNow(UMockdevIoctlData* arg);
  Reply Read(UMockdevIoctlClient* client);

  // Runs the URB on the device and records the outcome in it.
  void Run(const Urb& urb);
  // One control transfer: the chip answers vendor requests, the USB core the
  // standard ones it knows. `data` holds setup.wLength bytes.
  TransferResult Answer(const SetupPacket& setup, std::uint8_t* data);
  TransferResult AnswerStandard(const SetupPacket& setup, std::uint8_t* data);

  const Bytes descriptors;
  const std::uint8_t address;
  const std::shared_ptr<virtual_converter::EmulatedFtChip> chip;

  std::mutex mutex;
  // Notified when a URB is held and when StopWaiting is called, the two things that WaitUntilHeld
  // waits for.
  std::condition_variable held_changed;
  std::map<UMockdevIoctlClient*, Client> clients;
  // Every transfer the device took, in order, stalled and silenced ones included. A held one is
  // added only when Release runs it.
  std::vector<SetupPacket> transfers;
  // Counts accepted URBs of all clients, starting at 1, so a 0 in never_complete or hold_at
  // matches none. Transfers through USBDEVFS_CONTROL are not counted.
  int urbs_submitted = 0;
  int never_complete = 0;
  int silent_from = 0;  // 0: never
  int hold_at = 0;
  std::function<bool(const SetupPacket&)> hold_where;
  // Set and cleared together with held_client: the URB that waits, and the client whose submit
  // call has not been answered yet.
  std::optional<Urb> held;
  Ref<UMockdevIoctlClient> held_client;
  bool stop_waiting = false;
  bool unplugged = false;
};

std::optional<Reply> UsbfsDevice::State::Ioctl(UMockdevIoctlClient* client) {
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  switch (umockdev_ioctl_client_get_request(client)) {
    case USBDEVFS_GET_CAPABILITIES: {
      const auto caps = Resolve(arg, 0, sizeof(std::uint32_t));
      if (!caps) return Error(EFAULT);
      std::memcpy(caps->data, &kCapabilities, sizeof kCapabilities);
      return kDone;
    }
    case USBDEVFS_CONNECTINFO: {
      // libusb asks when the node it wraps does not name the device.
      const auto info = Resolve(arg, 0, sizeof(usbdevfs_connectinfo));
      if (!info) return Error(EFAULT);
      auto* fields = reinterpret_cast<usbdevfs_connectinfo*>(info->data);
      fields->devnum = address;
      fields->slow = 0;
      return kDone;
    }
    case USBDEVFS_SUBMITURB:
      return SubmitUrb(client, arg);
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
      return ReapUrb(client, arg);
    case USBDEVFS_DISCARDURB:
      return DiscardUrb(client, arg);
    case USBDEVFS_CONTROL:
      return ControlNow(arg);
    default:
      // The usual errno for an ioctl that a device does not know.
      return Error(ENOTTY);
  }
}

std::optional<Reply> UsbfsDevice::State::SubmitUrb(UMockdevIoctlClient* client,
                                                   UMockdevIoctlData* arg) {
  Urb urb{Resolve(arg, 0, sizeof(usbdevfs_urb))};
  if (!urb.data) return Error(EFAULT);
  // Only endpoint 0 leads anywhere: the bulk endpoints carry serial data,
  // which nothing here sends.
  const usbdevfs_urb* fields = urb.Fields();
  if (fields->type != USBDEVFS_URB_TYPE_CONTROL || fields->endpoint != 0 ||
      fields->buffer_length < static_cast<int>(kSetupSize)) {
    return Error(EINVAL);
  }
  if (unplugged) return Error(ENODEV);
  // Resolving makes the URB's buffer pointer lead to the local copy, which Buffer() depends on
  // from here on. The URB's data keeps that copy, so the returned reference can go at once.
  if (!Resolve(urb.data.get(), offsetof(usbdevfs_urb, buffer),
               static_cast<std::size_t>(fields->buffer_length))) {
    return Error(EFAULT);
  }
  // Keeps the data stage within the buffer: 26 bytes leave room for 18 after the setup packet. The
  // subtraction is unsigned and cannot wrap, because lengths below 8 were refused above.
  if (SetupFrom(urb.Buffer()).wLength > fields->buffer_length - kSetupSize) {
    return Error(EINVAL);
  }
  // Counted only after all checks, so a refused submission does not shift the numbers that tests
  // set.
  const int nth = ++urbs_submitted;
  if (nth == hold_at || (hold_where && hold_where(SetupFrom(urb.Buffer())))) {
    // The condition works once: later transfers that match it go through.
    hold_where = nullptr;
    held = std::move(urb);
    // An extra reference keeps the client object alive until Release or Unplug answers it.
    held_client.reset(static_cast<UMockdevIoctlClient*>(g_object_ref(client)));
    held_changed.notify_all();
    return std::nullopt;  // the client waits in its ioctl until let go
  }
  Client& state = clients[client];
  // With 3, never_complete swallows the third URB alone, while silent_from swallows the third and
  // all later ones.
  if (nth == never_complete || (silent_from > 0 && nth >= silent_from)) {
    // Logged here because Run, which otherwise leads to the logging in Answer, is skipped. The
    // submission itself succeeds, and the URB stays in flight until it is discarded or the device
    // is unplugged.
    transfers.push_back(SetupFrom(urb.Buffer()));
    state.in_flight.push_back(std::move(urb));
    return kDone;
  }
  // The transfer is finished before the submit call returns, so the client can reap it straight
  // away.
  Run(urb);
  state.reapable.push_back(std::move(urb));
  return kDone;
}

void UsbfsDevice::State::Run(const Urb& urb) {
  std::uint8_t* buffer = urb.Buffer();
  const TransferResult result = Answer(SetupFrom(buffer), buffer + kSetupSize);
  if (result.status == Status::Ok) {
    urb.Finish(0, result.transferred);
  } else {
    // The kernel reports a stalled control transfer as -EPIPE; any other failure is passed on as
    // the protocol error -EPROTO.
    urb.Finish(result.status == Status::Stall ? -EPIPE : -EPROTO, 0);
  }
}

Reply UsbfsDevice::State::ReapUrb(UMockdevIoctlClient* client,
                                  UMockdevIoctlData* arg) {
  Client& state = clients[client];
  // The queue is looked at before the unplugged flag, so finished URBs can still be reaped after a
  // disconnect, as USBDEVFS_CAP_REAP_AFTER_DISCONNECT promises. ENODEV comes once the queue is
  // empty.
  if (state.reapable.empty()) return Error(unplugged ? ENODEV : EAGAIN);
  // The argument points at the client's pointer that receives the URB.
  const auto slot = Resolve(arg, 0, sizeof(void*));
  if (!slot) return Error(EFAULT);
  umockdev_ioctl_data_set_ptr(slot.get(), 0, state.reapable.front().data.get());
  // Removed only after the pointer was delivered; if the slot cannot be resolved, the URB stays
  // queued for another try.
  state.reapable.pop_front();
  return kDone;
}

Reply UsbfsDevice::State::DiscardUrb(UMockdevIoctlClient* client,
                                     UMockdevIoctlData* arg) {
  // The argument is the URB's address in the client, not resolved.
  unsigned long address = 0;
  // Copies no more than either side holds; bytes that a shorter argument lacks stay zero.
  std::memcpy(
      &address, arg->data,
      std::min(sizeof address, static_cast<std::size_t>(arg->data_len)));
  Client& state = clients[client];
  // Compares addresses in the client's memory, not those of the local copies, and searches only
  // this client's URBs.
  const auto found = std::find_if(
      state.in_flight.begin(), state.in_flight.end(),
      [&](const Urb& urb) { return urb.data->client_addr == address; });
  // A URB that has completed already cannot be discarded.
  if (found == state.in_flight.end()) return Error(EINVAL);
  // A discarded URB is not gone: it ends with -ENOENT, as in the kernel, and the client still has
  // to reap it.
  found->Finish(-ENOENT, 0);
  state.reapable.push_back(std::move(*found));
  state.in_flight.erase(found);
  return kDone;
}

Reply UsbfsDevice::State::ControlNow(UMockdevIoctlData* arg) {
  const auto transfer = Resolve(arg, 0, sizeof(usbdevfs_ctrltransfer));
  if (!transfer) return Error(EFAULT);
  const auto* fields =
      reinterpret_cast<const usbdevfs_ctrltransfer*>(transfer->data);
  if (unplugged) return Error(ENODEV);
  const SetupPacket setup = {fields->bRequestType, fields->bRequest,
                             fields->wValue, fields->wIndex, fields->wLength};
  // Stays null for a request without a data stage, and Answer then gets a null pointer.
  Ref<UMockdevIoctlData> data;
  if (setup.wLength > 0) {
    data = Resolve(transfer.get(), offsetof(usbdevfs_ctrltransfer, data),
                   setup.wLength);
    if (!data) return Error(EFAULT);
  }
  const TransferResult result = Answer(setup, data ? data->data : nullptr);
  // This call has no URB status to fill in, so every failure of the transfer, stall or not,
  // becomes EPIPE. On success the result is the number of bytes transferred.
  if (result.status != Status::Ok) return Error(EPIPE);
  return {result.transferred, 0};
}

Reply UsbfsDevice::State::Read(UMockdevIoctlClient* client) {
  // Reading the node gives the descriptors, as the kernel's usbfs does.
  if (unplugged) return Error(ENODEV);
  UMockdevIoctlData* buffer = umockdev_ioctl_client_get_arg(client);
  Client& state = clients[client];
  // Cannot wrap, since the offset grows only by what was left. A converter has 18 + 32 = 50 bytes:
  // reads of 18 and then 64 give 18 and 32, and the next gives 0, the end of the file.
  const std::size_t left = descriptors.size() - state.read_offset;
  const std::size_t count =
      std::min(left, static_cast<std::size_t>(buffer->data_len));
  std::memcpy(buffer->data, descriptors.data() + state.read_offset, count);
  state.read_offset += count;
  return {static_cast<long>(count), 0};
}

TransferResult UsbfsDevice::State::Answer(const SetupPacket& setup,
                                          std::uint8_t* data) {
  // Logged before it is answered, so that requests which stall show up in Transfers() too.
  transfers.push_back(setup);
  switch (setup.bmRequestType & kRequestTypeMask) {
    case kVendorRequest:
      return chip->Control(setup, data);
    case kStandardRequest:
      return AnswerStandard(setup, data);
    default:
      return kStall;
  }
}

TransferResult UsbfsDevice::State::AnswerStandard(const SetupPacket& setup,
                                                  std::uint8_t* data) {
  // Standard requests that send something to the device stall, as do those without a buffer to
  // answer into.
  if (!(setup.bmRequestType & usbhost::kDirectionIn) || !data) return kStall;
  if (setup.bRequest == kGetConfiguration && setup.wLength >= 1) {
    data[0] = 1;  // the one configuration is always the active one
    return {Status::Ok, 1};
  }
  if (setup.bRequest == kGetDescriptor) {
    // The descriptor type is the high byte of wValue: 0x0100 asks for the device descriptor,
    // 0x0200 for the configuration with all that follows it. Other types, strings among them,
    // stall.
    const int type = setup.wValue >> 8;
    std::size_t offset = 0;
    std::size_t size = kDeviceDescriptorSize;
    if (type == 2) {
      offset = kDeviceDescriptorSize;
      size = descriptors.size() - offset;
    } else if (type != 1) {
      return kStall;
    }
    // A shorter request gets the beginning only: with a wLength of 9 the configuration descriptor
    // alone, whose total length tells the host how much to ask for next.
    const std::size_t count = std::min<std::size_t>(size, setup.wLength);
    std::memcpy(data, descriptors.data() + offset, count);
    return {Status::Ok, static_cast<std::uint16_t>(count)};
  }
  return kStall;
}

namespace {

using State = UsbfsDevice::State;

// The pointer is the heap-allocated shared_ptr that Connect handed to the signal, not the State
// itself.
State& StateOf(gpointer data) {
  return **static_cast<std::shared_ptr<State>*>(data);
}

// The mutex is not held while completing: umockdev may run the next request
// of the same client from inside the call.
void Complete(UMockdevIoctlClient* client, const Reply& reply) {
  umockdev_ioctl_client_complete(client, reply.result, reply.error);
}

gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client,
                 gpointer data) {
  State& state = StateOf(data);
  std::optional<Reply> reply;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    reply = state.Ioctl(client);
  }
  // No reply means that the URB is held: the client stays blocked in its ioctl until Release or
  // Unplug completes it. TRUE tells umockdev that the request was taken either way.
  if (reply) Complete(client, *reply);
  return TRUE;
}

gboolean OnRead(UMockdevIoctlBase*, UMockdevIoctlClient* client,
                gpointer data) {
  State& state = StateOf(data);
  Reply reply;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    reply = state.Read(client);
  }
  Complete(client, reply);
  return TRUE;
}

// A new open of the node starts afresh, even where a closed one's object
// lived: umockdev need not report a close before the address is used again.
void OnConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client,
                 gpointer data) {
  State& state = StateOf(data);
  std::lock_guard<std::mutex> lock(state.mutex);
  // Assigns rather than inserts, so a leftover entry at the same address loses its read offset and
  // its URBs.
  state.clients[client] = Client{};
}

void OnVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client,
                gpointer data) {
  State& state = StateOf(data);
  std::lock_guard<std::mutex> lock(state.mutex);
  state.clients.erase(client);
}

// The signal keeps the state alive for as long as it may still be emitted.
void Connect(UMockdevIoctlBase* handler, const char* signal, GCallback callback,
             const std::shared_ptr<State>& state) {
  // Each connection owns a shared_ptr of its own, which GLib deletes through the second callback
  // when the connection goes away.
  g_signal_connect_data(
      handler, signal, callback, new std::shared_ptr<State>(state),
      [](gpointer data, GClosure*) {
        delete static_cast<std::shared_ptr<State>*>(data);
      },
      GConnectFlags{});
}

}  // namespace

UsbfsDevice::UsbfsDevice(
    TestBed& bed, const UsbDevice& device,
    std::shared_ptr<virtual_converter::EmulatedFtChip> chip)
    : bed_(bed),
      node_(NodePath(device)),
      state_(std::make_shared<State>(Descriptors(device), device.address,
                                     std::move(chip))),
      handler_(umockdev_ioctl_base_new()) {
  // The chip and the descriptors must report the same release. Since a constructor that throws
  // gets no destructor call, the handler is released by hand here and again when attaching fails.
  if (device.release != state_->chip->DeviceRelease()) {
    g_object_unref(handler_);
    throw std::invalid_argument(node_ +
                                ": described with another release "
                                "than its chip's");
  }
  Connect(handler_, "handle-ioctl", G_CALLBACK(OnIoctl), state_);
  Connect(handler_, "handle-read", G_CALLBACK(OnRead), state_);
  Connect(handler_, "client-connected", G_CALLBACK(OnConnected), state_);
  Connect(handler_, "client-vanished", G_CALLBACK(OnVanished), state_);
  GError* error = nullptr;
  if (!umockdev_testbed_attach_ioctl(bed_.get(), node_.c_str(), handler_,
                                     &error)) {
    const std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    g_object_unref(handler_);
    throw std::runtime_error("cannot attach to " + node_ + ": " + message);
  }
}

UsbfsDevice::~UsbfsDevice() {
  // A client still blocked in a submit is answered before the handler is detached.
  Unplug();  // nothing stays held
  GError* error = nullptr;
  // Fails harmlessly when the device was unplugged from the bed.
  umockdev_testbed_detach_ioctl(bed_.get(), node_.c_str(), &error);
  g_clear_error(&error);
  g_object_unref(handler_);
}

std::vector<usbhost::SetupPacket> UsbfsDevice::Transfers() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->transfers;
}

void UsbfsDevice::NeverComplete(int nth) {
  // The number counts from the first URB submitted to this device, not from this call; a number
  // already passed has no effect.
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->never_complete = nth;
}

void UsbfsDevice::FallSilent(int nth) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // If that many URBs have passed already, the silence starts with the next one; 0 ends it, but
  // URBs swallowed so far stay in flight.
  state_->silent_from = nth;
}

void UsbfsDevice::HoldTransfer(int nth) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->hold_at = nth;
}

void UsbfsDevice::HoldTransferWhere(
    std::function<bool(const SetupPacket&)> matches) {
  // The condition is later called with this same mutex held, so it must not call back into this
  // object: the mutex is not recursive. An empty function removes the condition.
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->hold_where = std::move(matches);
}

bool UsbfsDevice::Holding() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->held_client != nullptr;
}

void UsbfsDevice::Release() {
  Ref<UMockdevIoctlClient> waiting;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Does nothing when no transfer is held.
    if (!state_->held) return;
    waiting = std::move(state_->held_client);
    // The chip sees the transfer only now. The URB is queued before the client's submit call is
    // answered, so it is there when the client comes to reap it.
    state_->Run(*state_->held);
    state_->clients[waiting.get()].reapable.push_back(std::move(*state_->held));
    state_->held.reset();
  }
  Complete(waiting.get(), kDone);
}

bool UsbfsDevice::WaitUntilHeld() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  // The condition is tested before sleeping as well, so a URB held before this call is not missed.
  // False means that StopWaiting came first.
  state_->held_changed.wait(lock, [&] {
    return state_->held_client != nullptr || state_->stop_waiting;
  });
  return state_->held_client != nullptr;
}

void UsbfsDevice::StopWaiting() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Never reset: once stopped, later waits return at once, whether or not a transfer is held.
  state_->stop_waiting = true;
  state_->held_changed.notify_all();
}

void UsbfsDevice::Unplug() {
  Ref<UMockdevIoctlClient> waiting;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // May be called again, as the destructor does after a test's own call: by then nothing is held
    // or in flight, and only the flag is set once more.
    state_->unplugged = true;
    // The held URB is dropped without being run, so it never reaches the chip or the log; its
    // submit call fails with ENODEV below.
    state_->held.reset();
    waiting = std::move(state_->held_client);
    // URBs in flight end as the kernel ends them on a disconnect.
    for (auto& [client, state] : state_->clients) {
      for (Urb& urb : state.in_flight) {
        urb.Finish(-ESHUTDOWN, 0);
        state.reapable.push_back(std::move(urb));
      }
      // The loop has moved the URBs out, and the emptied entries must not be found by a later
      // discard.
      state.in_flight.clear();
    }
  }
  // Completed after the lock is released, for the reason given at Complete: the client's next
  // request may come in from inside the call and needs the mutex.
  if (waiting) Complete(waiting.get(), Error(ENODEV));
}

}  // namespace emulated_usb
