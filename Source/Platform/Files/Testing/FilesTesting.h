// Test controls of the Files layer. Only tests include this header; Reset() (run before every test)
// returns the layer to its default state.
#pragma once

#include <string>

#include "System/MacTypes.h"

namespace FilesTesting {

// Worker: the I/O worker thread performs queued transfers (the default). Manual: transfers wait in
// the queue until the test completes them, on the test's thread, so that a test can look at a block
// while its transfer is in flight.
enum class AsyncMode { Worker, Manual };
void SetAsyncMode(AsyncMode mode);
UInt32 PendingTransfers();
// Completes up to n queued transfers in queue order; returns how many ran.
UInt32 CompleteNext(UInt32 n = 1);
UInt32 CompleteAll();

// System calls a fault can be injected into. Fsync is also the flush of a folder after a rename or an
// exchange in it (the path is the folder's); Rename also covers the hard links of an exchange.
enum class Op { Open, Read, Write, Fsync, Rename, Xattr, Statvfs, Unlink, Mkdir };

// A fault applies to the calls of one operation on paths matching pathPattern (a glob against the whole
// path, or a name at its end; empty: every path) or on the fork refNum (0: any). The nthCall-th such
// call (counted from 1 after the fault is injected; 0: every call) fails with error. With shortCount
// >= 0 a read or write first transfers shortCount bytes and the next call fails. latencyMs delays each
// matching call (with error 0 the call then runs normally).
struct Fault {
  std::string pathPattern;
  SInt16 refNum = 0;
  Op op = Op::Write;
  UInt32 nthCall = 1;
  int error = 0;
  SInt64 shortCount = -1;
  UInt32 latencyMs = 0;
};
void InjectFault(const Fault& fault);
void ClearFaults();
UInt32 FaultsTriggered();

// statvfs of the volume reports these sizes from now on.
void SetFreeSpace(SInt16 vRefNum, UInt64 freeBytes, UInt64 totalBytes);
// user.* extended attributes are refused with ENOTSUP, as on file systems without them.
void DisableUserXattrs(bool disabled = true);
// renameat2(RENAME_EXCHANGE) is refused with EINVAL, so exchanges take the three-rename path.
void DisableRenameExchange(bool disabled = true);

UInt32 OpenForkCount();
UInt32 InFlightCount();
// How many times the I/O worker was signalled (an eventfd write: each transfer queued outside manual mode)
// since the program started; benchmarks tell buffers that woke it from those that did not.
UInt32 WorkerWakeCount();
UInt32 RenameExchangeCount();  // exchanges done with RENAME_EXCHANGE since the last Reset
UInt32 FolderSyncCount();      // folder flushes asked for since the last Reset (failed ones too)

// The folder and volume number registry lives in memory only (nothing written to the state folder).
void UseMemoryIdRegistry(bool memoryOnly = true);
// From now on the folder acts as the root of another volume (for the same-volume rules); returns its
// vRefNum.
SInt16 FakeVolume(const std::string& dir);

void Reset();

}  // namespace FilesTesting
