/*
 * Routes port accesses to the devices that claimed them. owners_ maps a port number to its device,
 * and a PortClaim clears its range there when it ends, so both the bus and the device must outlive
 * the claim. With a trace set, a 16-bit access is recorded once at its full width, even when the
 * device splits it into two bytes.
 */
#include "platform/io_bus.h"

#include <cassert>
#include <utility>

namespace platform {

uint16_t IoDevice::Read16(uint16_t port) {
  // The low byte is read first, which matters to a device whose reads have side effects. Bytes
  // 0x34 and 0x12 give 0x1234.
  const uint8_t low = Read8(port);
  return static_cast<uint16_t>(low | (Read8(static_cast<uint16_t>(port + 1)) << 8));
}

void IoDevice::Write16(uint16_t port, uint16_t value) {
  Write8(port, static_cast<uint8_t>(value));
  Write8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

Picoseconds IoDevice::StableUntil(uint16_t, Picoseconds now) { return now; }

PortClaim::PortClaim(IoBus* bus, uint16_t first, uint32_t count) : bus_(bus), first_(first), count_(count) {}

// The source loses its bus pointer, so only one claim ever gives the range back.
PortClaim::PortClaim(PortClaim&& other) noexcept
    : bus_(std::exchange(other.bus_, nullptr)), first_(other.first_), count_(other.count_) {}

PortClaim& PortClaim::operator=(PortClaim&& other) noexcept {
  if (this != &other) {
    // The range held so far is given back before the new one is taken over.
    Release();
    bus_ = std::exchange(other.bus_, nullptr);
    first_ = other.first_;
    count_ = other.count_;
  }
  return *this;
}

PortClaim::~PortClaim() { Release(); }

void PortClaim::Release() {
  if (bus_ != nullptr) bus_->Unclaim(first_, count_);
  bus_ = nullptr;
}

IoBus::IoBus() : owners_(65536, nullptr) {}

PortClaim IoBus::Claim(uint16_t first, uint32_t count, IoDevice* device) {
  assert(first + count <= owners_.size());
  for (uint32_t i = 0; i < count; ++i) {
    assert(owners_[first + i] == nullptr && "port claimed twice");
    owners_[first + i] = device;
  }
  return PortClaim(this, first, count);
}

void IoBus::Unclaim(uint16_t first, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) owners_[first + i] = nullptr;
}

void IoBus::Record(Picoseconds now, uint16_t port, uint8_t width, PortDirection direction, uint16_t value) {
  trace_->push_back(PortAccess{now, port, width, direction, value});
}

Picoseconds IoBus::StableUntil(uint16_t port, Picoseconds now) {
  IoDevice* owner = owners_[port];
  // An unclaimed port reads 0xFF whatever the time, so its value holds for good.
  return owner != nullptr ? owner->StableUntil(port, now) : kNever;
}

uint8_t IoBus::Read8(uint16_t port, Picoseconds now) {
  IoDevice* owner = owners_[port];
  const uint8_t value = owner != nullptr ? owner->Read8(port) : 0xFF;
  if (trace_ != nullptr) Record(now, port, 8, PortDirection::kRead, value);
  return value;
}

uint16_t IoBus::Read16(uint16_t port, Picoseconds now) {
  IoDevice* owner = owners_[port];
  const uint16_t value = owner != nullptr ? owner->Read16(port) : 0xFFFF;
  if (trace_ != nullptr) Record(now, port, 16, PortDirection::kRead, value);
  return value;
}

void IoBus::Write8(uint16_t port, uint8_t value, Picoseconds now) {
  // Recorded before the device acts, so that accesses the write sets off follow it in the trace; a
  // read is recorded afterwards, once its value is known.
  if (trace_ != nullptr) Record(now, port, 8, PortDirection::kWrite, value);
  if (IoDevice* owner = owners_[port]) owner->Write8(port, value);
}

void IoBus::Write16(uint16_t port, uint16_t value, Picoseconds now) {
  if (trace_ != nullptr) Record(now, port, 16, PortDirection::kWrite, value);
  if (IoDevice* owner = owners_[port]) owner->Write16(port, value);
}

}  // namespace platform
