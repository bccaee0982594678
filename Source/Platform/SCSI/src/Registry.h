// The SCSI layer's state: its options and drivers, the merged device list, and the table of handle
// objects (services and iterators) with their references. One lock guards it all; calls are synchronous.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "SCSI/IOKitLib.h"
#include "SCSI/SCSILayer.h"
#include "SCSI/Testing/SCSISgDriver.h"

namespace platform::scsi {

using SCSITest::SgDevice;
using SCSITest::SgDriver;

// One listed device and the driver that reaches it.
struct Listed {
  SgDevice device;
  std::shared_ptr<SgDriver> driver;
};

struct HandleObject {
  enum class Kind { Service, Iterator } kind = Kind::Service;
  int references = 1;
  Listed listed;                        // a service's device
  std::vector<io_object_t> services;    // an iterator's services (each holding one reference of it)
  size_t next = 0;
};

class SimDriver;

struct Layer {
  std::mutex mutex;
  bool started = false;
  bool configured = false;
  SCSILayer::Options options;
  std::vector<std::shared_ptr<SgDriver>> drivers;   // sysfs (when asked), then the simulation
  std::vector<std::shared_ptr<SgDriver>> installed; // tests' drivers
  std::map<io_object_t, HandleObject> objects;
  io_object_t nextHandle = 0x1000;
  // The started layer's debug option, read without the lock by every task (-1: not started).
  std::atomic<int> debugging{-1};
};

Layer& TheLayer();
// Starts the layer when it has not started (the lock held).
void StartLocked(Layer& ioLayer);
// Every device of every driver in host, channel, target, LUN order (the lock held).
std::vector<Listed> ListLocked(Layer& ioLayer);
// The simulation's driver (always one of the layer's).
SimDriver& Simulation();
std::shared_ptr<SgDriver> SimulationDriver();

// Whether the driver still lists the device.
bool StillListed(const Listed& inListed);

// Counts of the COM objects (plug-ins, device interfaces, tasks) alive and of exclusive holders.
extern std::atomic<size_t> gLiveInterfaces;
extern std::atomic<size_t> gExclusiveHolders;

// One line on stderr when the options ask for the layer's diagnostics.
bool Debugging();

}  // namespace platform::scsi
