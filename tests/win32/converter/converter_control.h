// SPDX-License-Identifier: MIT
// The emulated converter's control device, shared by the driver (C) and the
// test harness (C++): its name, its requests and their buffers. A harness
// opens \\.\LumovarConverterControl and arranges the converter with these.
#ifndef LUMOVAR_CONVERTER_CONTROL_H
#define LUMOVAR_CONVERTER_CONTROL_H

#define CONVERTER_CONTROL_DEVICE L"\\Device\\LumovarConverterControl"
#define CONVERTER_CONTROL_LINK L"\\DosDevices\\LumovarConverterControl"
#define CONVERTER_CONTROL_PATH "\\\\.\\LumovarConverterControl"

#define CONVERTER_EEPROM_WORDS 64
#define CONVERTER_LOG_SIZE 512
// More present devices than this would only slow the enumeration down.
#define CONVERTER_MAX_OTHERS 4

// The kinds of request the chip answers, as the log records them.
enum ConverterRequestKind {
  kConverterRead = 0,
  kConverterWrite = 1,
  kConverterErase = 2,
  kConverterKinds = 3
};

// One request that reached the chip: a read records the word it answered,
// a write the word it was given; an erase has neither.
typedef struct ConverterRequest {
  unsigned short kind;
  unsigned short word;
  unsigned short value;
  unsigned short rejected;
} ConverterRequest;

typedef struct ConverterLog {
  unsigned int count;
  ConverterRequest requests[CONVERTER_LOG_SIZE];
} ConverterLog;

// How the converter misbehaves; zero for none. The counts are 1-based and
// run from the last CONVERTER_SEED.
typedef struct ConverterFaults {
  unsigned int reject_kind;  // a ConverterRequestKind
  unsigned int reject_nth;   // that kind's request that is rejected
  unsigned int read_back_word;
  unsigned int read_back_differs;  // reads of read_back_word answer
  unsigned int read_back_value;    // read_back_value instead
  unsigned int unplug_at;  // the request that finds the converter unplugged
} ConverterFaults;

// Which devices the bus reports: the converter, and others before it.
typedef struct ConverterPresence {
  unsigned int converter;
  unsigned int others;  // up to CONVERTER_MAX_OTHERS
} ConverterPresence;

// Buffered requests of a device type of our own (0x8000 and up are free).
#define CONVERTER_CONTROL_CODE(function) \
  CTL_CODE(0x8000u, 0x800u + (function), METHOD_BUFFERED, FILE_ANY_ACCESS)
// In: the EEPROM's words. Clears the log, the counts and the faults.
#define IOCTL_CONVERTER_SEED CONVERTER_CONTROL_CODE(0)
// Out: the EEPROM's words.
#define IOCTL_CONVERTER_DUMP CONVERTER_CONTROL_CODE(1)
// In: ConverterFaults.
#define IOCTL_CONVERTER_FAULTS CONVERTER_CONTROL_CODE(2)
// Out: ConverterLog.
#define IOCTL_CONVERTER_LOG CONVERTER_CONTROL_CODE(3)
// In: ConverterPresence; the bus reports the change to the platform.
#define IOCTL_CONVERTER_PRESENCE CONVERTER_CONTROL_CODE(4)

#endif
