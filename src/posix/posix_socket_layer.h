#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

#include "net/socket_layer.h"
#include "posix/posix_event_loop.h"

namespace tempiko::posix {

// Translates an errno value into the Windows Sockets number the endpoint expects. Errors with
// a Windows Sockets counterpart map to it (EADDRINUSE → 10048, EWOULDBLOCK/EAGAIN → 10035,
// EACCES → 10013, EMSGSIZE → 10040, EBADF/ENOTSOCK → 10038, ...); anything else becomes
// WSAEINVAL (10022). Never WSASYSCALLFAILURE (10107): it would pass the endpoint's bitwise
// tolerance test for 10035 and be ignored.
int ToWsaError(int posix_error);

// The socket library of one endpoint on BSD sockets. Notifications reach `events` through
// `loop`, which must outlive the layer; each datagram is stamped with `arrival_clock` right
// after its receive; the layer must be made, used and destroyed on the loop's
// thread, except SendTo and LastError, which may also be called from another thread.
//
// Like Windows Sockets, the layer answers only for handles it opened itself (others get
// WSAENOTSOCK), fails calls before Startup (WSANOTINITIALISED) and closes its remaining sockets
// when the last Startup is matched by Cleanup. No SO_REUSEADDR: a port in use fails to bind.
class PosixSocketLayer final : public net::SocketLayer {
 public:
  PosixSocketLayer(PosixEventLoop& loop, net::SocketEvents& events,
                   net::ArrivalClock arrival_clock);
  ~PosixSocketLayer() override;
  PosixSocketLayer(const PosixSocketLayer&) = delete;
  PosixSocketLayer& operator=(const PosixSocketLayer&) = delete;

  int Startup() override;
  void Cleanup() override;
  net::SocketHandle OpenDatagramSocket() override;
  void SetDontLinger(net::SocketHandle socket) override;
  int Bind(net::SocketHandle socket, net::Ipv4Address address, std::uint16_t port) override;
  void SelectRead(net::SocketHandle socket) override;
  void Close(net::SocketHandle socket) override;
  int SendTo(net::SocketHandle socket, const std::uint8_t* data, int length,
             net::Ipv4Address address, std::uint16_t port,
             const net::DepartureHandler& departing) override;
  int ReceiveFrom(net::SocketHandle socket, std::uint8_t* area, int capacity,
                  net::DatagramOrigin* origin) override;
  int LastError() override;

 private:
  // The descriptor of a socket this layer opened and still holds, or -1 (and WSAENOTSOCK).
  int OwnDescriptor(net::SocketHandle socket);
  int FailWith(int wsa_error);
  int FailWithErrno();
  void CloseAll();

  PosixEventLoop& loop_;
  net::SocketEvents& events_;
  net::ArrivalClock arrival_clock_;

  std::mutex sockets_mutex_;
  std::set<int> sockets_;
  int startups_ = 0;
  std::atomic<int> last_error_{0};
};

// Makes a PosixSocketLayer on `loop` for each endpoint, stamping with the endpoint's clock.
net::SocketLayerFactory MakeSocketLayerFactory(PosixEventLoop& loop);

}  // namespace tempiko::posix
