#pragma once

namespace tempiko::sync {

// Whom a synchronisation run is for. The relay's LAN clients share whatever run is in progress;
// a run they started themselves answers them alone: it leaves this computer's clock as it is,
// and never dials.
enum class RunFor {
  kThisComputer,  // Connect, the periodic run, the dial-up watcher, the unattended start
  kRelayClients,  // a LAN client's request while no run was in progress
};

}  // namespace tempiko::sync
