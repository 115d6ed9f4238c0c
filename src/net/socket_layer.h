#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "net/awaited_sender.h"
#include "net/ipv4_address.h"

namespace tempiko::net {

// A socket handle as the socket library gives it (SOCKET is pointer-sized on Win64).
using SocketHandle = std::uintptr_t;
inline constexpr SocketHandle kInvalidSocket = ~SocketHandle{0};

// Answers the program's UTC reading as a date-time value (days since 1899-12-30). A layer
// reads it right after each receive, possibly on a thread of its own, and right before each
// send whose departure is asked for, so it must be safe to call from any thread.
using ArrivalClock = std::function<double()>;

// Told the instant a datagram leaves: the arrival clock's reading taken right before the
// datagram is handed to the system. It is told before the hand-over, so that whoever awaits an
// answer knows the instant before any answer can come.
using DepartureHandler = std::function<void(double departure)>;

// Where a received datagram came from, and when.
struct DatagramOrigin {
  Ipv4Address address = 0;  // the sender, network byte order
  std::uint16_t port = 0;   // the sender's port, host order
  double arrival = 0;       // the arrival clock's reading right after the datagram left the socket
  // The endpoint's arrival handler has seen it already, on the layer's receiving thread.
  bool arrival_told = false;
};

// One datagram as the endpoint took it from its socket.
struct ReceivedDatagram {
  std::int32_t number_bytes = -1;       // -1: the receive failed
  std::span<const std::uint8_t> bytes;  // the datagram (empty after a failed receive)
  Ipv4Address from = 0;                 // the sender, network byte order
  std::uint16_t port = 0;               // the sender's port
  double arrival = 0;                   // when it left the socket: date-time value, UTC
};

// Socket library error numbers the endpoint cares about (Windows Sockets numbering, which the
// POSIX adapter translates into).
inline constexpr int kWsaEWouldBlock = 10035;
inline constexpr int kWsaEAddrInUse = 10048;

// The notifications an endpoint receives from its socket layer. OnReadable is delivered on the
// window thread, inside its event loop, never during a call into the layer.
class SocketEvents {
 public:
  // The socket is readable: one receive is expected per notification. After a receive the
  // layer notifies again while data remains.
  virtual void OnReadable() = 0;
  // A layer that takes datagrams on a receiving thread of its own tells each one here, on that
  // thread, the moment it has been taken (and marks it arrival_told). Answers true when the
  // datagram has been dealt with: the layer then drops it instead of keeping it for
  // OnReadable. A layer without such a thread never calls it.
  virtual bool OnArrival(const ReceivedDatagram& datagram) = 0;

 protected:
  ~SocketEvents() = default;
};

// The socket library as one endpoint uses it. Each endpoint has a layer of its own, which owns
// the endpoint's notification channel (on Windows, a hidden window receiving message 1125).
// Calls mirror Windows Sockets 1.1; results are returned, never thrown.
class SocketLayer {
 public:
  virtual ~SocketLayer() = default;

  // WSAStartup(1.1): 0 on success, else the error number (also kept for LastError).
  virtual int Startup() = 0;
  virtual void Cleanup() = 0;

  // A new IPv4 datagram socket, or kInvalidSocket (see LastError).
  virtual SocketHandle OpenDatagramSocket() = 0;
  // Sets "do not linger"; the endpoint ignores the result.
  virtual void SetDontLinger(SocketHandle socket) = 0;
  // Binds to address:port (port in host order); 0 on success, else an error number.
  virtual int Bind(SocketHandle socket, Ipv4Address address, std::uint16_t port) = 0;
  // Asks for read notifications (OnReadable) from now on. Asking again for the same socket
  // changes nothing.
  virtual void SelectRead(SocketHandle socket) = 0;
  virtual void Close(SocketHandle socket) = 0;

  // sendto: the byte count sent or -1 (see LastError). Port in host order. `departing`, when
  // given, is told the arrival clock's reading taken right before the datagram is handed to
  // the system, after any preparation of the layer's own: never later than the datagram
  // leaves, however late the call returns (a busy system may not run the caller again for
  // milliseconds).
  virtual int SendTo(SocketHandle socket, const std::uint8_t* data, int length, Ipv4Address address,
                     std::uint16_t port, const DepartureHandler& departing) = 0;
  // recvfrom into `area`: the byte count or -1; a datagram larger than `capacity` is taken
  // from the socket and counts as a failed receive. `origin` gets the sender and the instant
  // the datagram was taken from the socket, which may be earlier than this call: a layer may
  // take datagrams on a thread of its own and keep them until the window thread asks.
  virtual int ReceiveFrom(SocketHandle socket, std::uint8_t* area, int capacity,
                          DatagramOrigin* origin) = 0;

  // WSAGetLastError: the number of the last error of this layer.
  virtual int LastError() = 0;

  // From now on only datagrams from `sender` matter on this socket: a layer that can drop the
  // others before they cost the window thread anything does so, so that a flood from elsewhere
  // cannot crowd out the one awaited. A layer that cannot hands them on: whoever takes the
  // datagram checks its sender with the same rule. Any thread.
  virtual void Await(SocketHandle /*socket*/, const AwaitedSender& /*sender*/) {}
};

// Makes the layer of one endpoint, wired to deliver its notifications to `events` and to stamp
// each datagram it receives with `arrival_clock`.
using SocketLayerFactory = std::function<std::unique_ptr<SocketLayer>(
    SocketEvents& events, const ArrivalClock& arrival_clock)>;

}  // namespace tempiko::net
