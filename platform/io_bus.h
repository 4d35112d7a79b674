#pragma once
// The processor's I/O port space. Devices claim port ranges; an access to a
// port nobody claims reads 0xFF and ignores writes, as on an ISA bus with no
// card answering. Every access passes Read/Write, where an optional trace
// records it for protocol tests.

#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace platform {

class IoDevice {
 public:
  virtual ~IoDevice() = default;
  virtual uint8_t Read8(uint16_t port) = 0;
  virtual void Write8(uint16_t port, uint8_t value) = 0;
  // A 16-bit access: by default the low byte at port, the high byte at port + 1,
  // as the bus splits it for an 8-bit device.
  virtual uint16_t Read16(uint16_t port);
  virtual void Write16(uint16_t port, uint16_t value);
  // The earliest time after now at which an 8-bit read of port may give another
  // value than a read at now. A device whose register is a function of time
  // alone answers this, so that a polling loop can be fast-forwarded; the
  // default, now, promises nothing.
  virtual Picoseconds StableUntil(uint16_t port, Picoseconds now);
};

enum class PortDirection : uint8_t { kRead, kWrite };

struct PortAccess {
  Picoseconds time;
  uint16_t port;
  uint8_t width_bits;  // 8 or 16
  PortDirection direction;
  uint16_t value;

  bool operator==(const PortAccess&) const = default;
};

class IoBus;

// A claim of a port range; it is given back when the claim is destroyed.
class PortClaim {
 public:
  PortClaim() = default;
  PortClaim(IoBus* bus, uint16_t first, uint32_t count);
  PortClaim(PortClaim&& other) noexcept;
  PortClaim& operator=(PortClaim&& other) noexcept;
  PortClaim(const PortClaim&) = delete;
  PortClaim& operator=(const PortClaim&) = delete;
  ~PortClaim();

 private:
  void Release();
  IoBus* bus_ = nullptr;
  uint16_t first_ = 0;
  uint32_t count_ = 0;
};

class IoBus {
 public:
  IoBus();

  // Claims ports first .. first + count - 1 for device. A port can have one owner.
  [[nodiscard]] PortClaim Claim(uint16_t first, uint32_t count, IoDevice* device);

  uint8_t Read8(uint16_t port, Picoseconds now);
  uint16_t Read16(uint16_t port, Picoseconds now);
  void Write8(uint16_t port, uint8_t value, Picoseconds now);
  void Write16(uint16_t port, uint16_t value, Picoseconds now);

  Picoseconds StableUntil(uint16_t port, Picoseconds now);

  // Starts recording every access into trace (nullptr stops).
  void SetTrace(std::vector<PortAccess>* trace) { trace_ = trace; }
  bool Tracing() const { return trace_ != nullptr; }

 private:
  friend class PortClaim;
  void Unclaim(uint16_t first, uint32_t count);
  void Record(Picoseconds now, uint16_t port, uint8_t width, PortDirection direction, uint16_t value);

  std::vector<IoDevice*> owners_;  // one entry per port, 65536
  std::vector<PortAccess>* trace_ = nullptr;
};

}  // namespace platform
