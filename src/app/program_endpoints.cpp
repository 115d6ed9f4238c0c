#include "app/program_endpoints.h"

namespace tempiko::app {

ProgramEndpoints::ProgramEndpoints(const net::SocketLayerFactory& sockets,
                                   const net::ArrivalClock& arrival)
    : client(sockets, arrival), relay(sockets, arrival) {
  client.SetLocalPort(kClientPort);
  relay.SetLocalPort(kNtpPort);
}

}  // namespace tempiko::app
