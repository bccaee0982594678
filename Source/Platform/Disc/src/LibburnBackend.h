// The system's CD writers through libburn: the devices found at the layer's start, their reservation
// (a grab), media reads (polled every second while reserved), ejection, and the burn backend that
// feeds libburn's writer thread from the engine.
#pragma once

#include <memory>
#include <vector>

#include "BurnEngine.h"
#include "LibburnCalls.h"

namespace platform::disc::libburn {

// The drives of a scan as devices (new, one reference each for the caller), in the scan's order.
std::vector<DeviceObject*> ScanDevices();

// Device work, on the layer's worker. Grab ends a reservation's pending grab and posts one status.
void Grab(DeviceObject* inDevice);
void Ungrab(DeviceObject* inDevice);
void Eject(DeviceObject* inDevice);
void PollMedia(DeviceObject* inDevice);

// The layer stops: no more polls; every grabbed drive is released (the worker is idle then).
void StopDrives(const std::vector<DeviceObject*>& inDevices);

std::unique_ptr<Backend> MakeBackend(DeviceObject* inDevice);

}  // namespace platform::disc::libburn
