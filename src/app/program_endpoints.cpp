#include "app/program_endpoints.h"

#include "base/errors.h"

namespace tempiko::app {

ProgramEndpoints::ProgramEndpoints(const net::SocketLayerFactory& sockets,
                                   const net::ArrivalClock& arrival)
    : client(sockets, arrival), relay(sockets, arrival) {
  client.RemotePort = kNtpPort;
  client.SetLocalPort(kClientPort);
  relay.RemotePort = kClientPort;
  relay.SetLocalPort(kNtpPort);
  // Client addresses are dotted, so no lookup ever fails; should one, the send is abandoned.
  relay.OnInvalidHost = [](bool&) { throw EAbort(); };
}

}  // namespace tempiko::app
