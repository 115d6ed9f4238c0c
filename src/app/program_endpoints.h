#pragma once

#include <cstdint>

#include "net/socket_layer.h"
#include "net/udp_endpoint.h"

namespace tempiko::app {

// The program's two UDP endpoints, listening on their ports for the whole run: `client`, the
// program's own exchange, from local port 8263 to the server's port 123; `relay`, the relay's
// port 123, answering the LAN clients at port 8263. Each datagram is stamped with `arrival`'s
// reading as it leaves its socket. The socket library refusing throws net::UdpSocketError;
// another program holding port 123 leaves the relay deaf (relay.Bound()).
struct ProgramEndpoints {
  static constexpr std::int32_t kNtpPort = 123;
  static constexpr std::int32_t kClientPort = 8263;

  ProgramEndpoints(const net::SocketLayerFactory& sockets, const net::ArrivalClock& arrival);
  ProgramEndpoints(const ProgramEndpoints&) = delete;
  ProgramEndpoints& operator=(const ProgramEndpoints&) = delete;

  net::UdpEndpoint client;  // made first
  net::UdpEndpoint relay;
};

}  // namespace tempiko::app
