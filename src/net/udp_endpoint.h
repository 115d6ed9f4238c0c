#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "base/errors.h"
#include "net/socket_layer.h"

namespace tempiko::net {

// The socket library refused something; the text is "Unknown Error No. " and the number, or
// "Null Remote Address". (The run refuses an address text that is too long with this type and
// "Host Lookup Canceled".)
class UdpSocketError : public Exception {
 public:
  using Exception::Exception;
};

// The program's UDP endpoint: one IPv4 datagram socket bound to LocalPort on all interfaces. It
// sends single datagrams to an address and port, and hands every arriving datagram, with the
// instant it was taken from the socket, to OnDataReceived on the window thread.
class UdpEndpoint final : private SocketEvents {
 public:
  static constexpr int kReceiveAreaSize = 2048;

  // The datagram's bytes are the endpoint's receive area: valid until the handler returns.
  using ReceiveHandler = std::function<void(UdpEndpoint& sender, const ReceivedDatagram& datagram)>;
  using StatusHandler = std::function<void(UdpEndpoint& sender, const std::string& status)>;
  // Answers true when it has dealt with the datagram, which then never reaches OnDataReceived.
  using ArrivalHandler = std::function<bool(const ReceivedDatagram& datagram)>;

  // Starts the socket library and creates the socket (not yet bound); throws UdpSocketError.
  // Each datagram's arrival instant is read from `arrival_clock` as soon as it has left the
  // socket, before any handler runs.
  UdpEndpoint(const SocketLayerFactory& make_layer, const ArrivalClock& arrival_clock);
  ~UdpEndpoint();
  UdpEndpoint(const UdpEndpoint&) = delete;
  UdpEndpoint& operator=(const UdpEndpoint&) = delete;

  // A status text of level L reaches OnStatus only when L <= ReportLevel.
  std::int32_t ReportLevel = 1;

  ReceiveHandler OnDataReceived;
  StatusHandler OnStatus;

  // Sees every datagram the moment it has been taken from the socket, before OnDataReceived:
  // on the layer's receiving thread where it has one (any thread), else on the window thread.
  // For what must not wait for the window thread (a busy window holds posted work back for
  // milliseconds): it must be quick and must not touch the window. Replacing it waits for a
  // call under way, so once it is replaced (or cleared) the old one is never called again.
  void SetArrivalHandler(ArrivalHandler handler);

  std::int32_t LocalPort() const { return local_port_; }
  // Replaces the socket with a new one bound to the port and listening; throws UdpSocketError.
  void SetLocalPort(std::int32_t port);

  // Binds to 0.0.0.0:LocalPort and asks for read notifications. A port already in use leaves
  // the endpoint deaf; Bound() tells.
  void StartListening();
  // Whether the latest bind took LocalPort: false when another socket holds the port.
  bool Bound() const { return bound_; }

  // Sends `datagram` to address:port (port in host order). `departing`, when given, is told
  // the instant the datagram leaves (see DepartureHandler) before it is handed to the system.
  // An empty datagram is refused (Exception "Invalid buffer"), and so is the address 0.0.0.0
  // (UdpSocketError "Null Remote Address"), before anything is sent or told. A failed send is
  // not reported: the datagram counts as handed over.
  void SendDatagram(std::span<const std::uint8_t> datagram, Ipv4Address address, std::uint16_t port,
                    const DepartureHandler& departing = {});

  // Copies the last received datagram into `dest`, never past its end, and answers the number
  // of bytes copied (-1 when the last receive failed). Meant for use inside OnDataReceived.
  std::int32_t ReadDatagram(std::span<std::uint8_t> dest) const;

  // From now on the endpoint awaits datagrams from `sender` alone: its layer drops the others
  // before they cost the window thread anything, where it can (Winsock does; see
  // SocketLayer::Await). Others may still reach OnDataReceived: the handler checks the sender
  // with the same rule. For an endpoint that awaits one server's replies only. Any thread.
  void Await(const AwaitedSender& sender);

  // Closes the socket; the endpoint receives nothing more (used at the end of the log-on).
  // Datagrams taken from the socket but not yet handed on are dropped.
  void Close();

 private:
  void OnReadable() override;
  bool OnArrival(const ReceivedDatagram& datagram) override;

  void ReportStatus(std::int32_t level, const std::string& text);
  void CheckSocketError(int tolerated);
  void CreateSocket(bool set_dont_linger);

  std::unique_ptr<SocketLayer> layer_;
  SocketHandle socket_ = kInvalidSocket;
  std::int32_t local_port_ = 0;
  bool ready_ = false;
  bool bound_ = false;
  int last_error_ = 0;
  std::int32_t last_byte_count_ = 0;
  std::array<std::uint8_t, kReceiveAreaSize> receive_area_{};
  std::mutex arrival_lock_;  // held while the arrival handler runs or is replaced
  ArrivalHandler on_arrival_;
};

}  // namespace tempiko::net
