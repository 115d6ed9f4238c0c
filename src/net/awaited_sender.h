#pragma once

#include <cstdint>

#include "net/ipv4_address.h"

namespace tempiko::net {

// The one sender whose datagrams are awaited on a socket: the time server's address and port.
// Every layer that tells the awaited reply from the rest asks this one rule: the system (the
// Winsock layer connects the socket to the sender), the thread that takes datagrams from the
// socket, and the run that takes the reply.
struct AwaitedSender {
  Ipv4Address address = 0;  // network byte order
  std::uint16_t port = 0;   // host order

  // Whether a datagram from address `from`, port `from_port` comes from this sender. Addresses
  // are compared as values, however the server was written ("192.000.002.010").
  bool Matches(Ipv4Address from, std::uint16_t from_port) const {
    return from == address && from_port == port;
  }
};

}  // namespace tempiko::net
