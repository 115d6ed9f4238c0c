#include "net/udp_endpoint.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tempiko::net {

namespace {

// Every call site checks errors against WSAEWOULDBLOCK; see CheckSocketError for the odd test.
constexpr int kToleratedError = kWsaEWouldBlock;

// The levels of the endpoint's own status texts.
constexpr std::int32_t kLevelSending = 2;
constexpr std::int32_t kLevelLibrary = 8;
constexpr std::int32_t kLevelCheckingError = 16;

// INADDR_ANY: every interface.
constexpr Ipv4Address kAnyAddress = 0;

// Ports are held as 32-bit properties; the socket library sees only their low 16 bits.
std::uint16_t LowPortBits(std::int32_t port) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(port) & 0xFFFFu);
}

}  // namespace

UdpEndpoint::UdpEndpoint(const SocketLayerFactory& make_layer, const ArrivalClock& arrival_clock) {
  ready_ = false;
  layer_ = make_layer(*this, arrival_clock);
  ReportLevel = 1;

  ReportStatus(kLevelLibrary, "Initializing Winsock");
  if (layer_->Startup() != 0) {
    // A tolerated failure leaves the endpoint without a socket, but created.
    CheckSocketError(kToleratedError);
  } else {
    CreateSocket(/*set_dont_linger=*/true);
  }
  ready_ = true;
}

UdpEndpoint::~UdpEndpoint() {
  // The socket is not closed here: ending this endpoint's use of the library releases it.
  layer_->Cleanup();
}

void UdpEndpoint::CreateSocket(bool set_dont_linger) {
  socket_ = layer_->OpenDatagramSocket();
  try {
    if (socket_ == kInvalidSocket) {
      CheckSocketError(kToleratedError);
    }
    if (set_dont_linger) {
      layer_->SetDontLinger(socket_);
    }
  } catch (...) {
    layer_->Cleanup();
    throw;
  }
}

void UdpEndpoint::SetLocalPort(std::int32_t port) {
  Close();
  layer_->Cleanup();
  if (layer_->Startup() != 0) {
    CheckSocketError(kToleratedError);
  }
  CreateSocket(/*set_dont_linger=*/false);
  local_port_ = port;
  StartListening();
}

void UdpEndpoint::StartListening() {
  // A port already in use leaves the endpoint deaf; only the relay has something to say about
  // that, so the result is kept, not thrown.
  bound_ = layer_->Bind(socket_, kAnyAddress, LowPortBits(local_port_)) == 0;
  layer_->SelectRead(socket_);
}

void UdpEndpoint::Close() {
  bound_ = false;
  if (socket_ != kInvalidSocket) {
    layer_->Close(socket_);
    // Forget the handle at once: the library may hand the same number to a later socket.
    socket_ = kInvalidSocket;
  }
}

void UdpEndpoint::SendDatagram(std::span<const std::uint8_t> datagram, Ipv4Address address,
                               std::uint16_t port, const DepartureHandler& departing) {
  if (datagram.empty() ||
      datagram.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw Exception("Invalid buffer");
  }
  if (address == kAnyAddress) {
    throw UdpSocketError("Null Remote Address");
  }
  ReportStatus(kLevelSending, "Sending Data");
  // A failed send is not reported; the datagram counts as handed over either way.
  layer_->SendTo(socket_, datagram.data(), static_cast<int>(datagram.size()), address, port,
                 departing);
}

void UdpEndpoint::Await(const AwaitedSender& sender) {
  layer_->Await(socket_, sender);
}

void UdpEndpoint::OnReadable() {
  if (!ready_) {
    return;
  }
  // One receive per notification. The datagram leaves the socket even when nobody listens.
  DatagramOrigin origin;
  last_byte_count_ = layer_->ReceiveFrom(socket_, receive_area_.data(), kReceiveAreaSize, &origin);
  ReceivedDatagram datagram;
  datagram.number_bytes = last_byte_count_;
  if (last_byte_count_ > 0) {
    const auto count = std::min(static_cast<std::size_t>(last_byte_count_), receive_area_.size());
    datagram.bytes = std::span(receive_area_).first(count);
  }
  datagram.from = origin.address;
  datagram.port = origin.port;
  datagram.arrival = origin.arrival;
  // A layer without a receiving thread of its own leaves the arrival to be told here.
  if (last_byte_count_ >= 0 && !origin.arrival_told && OnArrival(datagram)) {
    return;
  }
  if (OnDataReceived) {
    OnDataReceived(*this, datagram);
  }
}

void UdpEndpoint::SetArrivalHandler(ArrivalHandler handler) {
  std::lock_guard lock(arrival_lock_);
  on_arrival_ = std::move(handler);
}

bool UdpEndpoint::OnArrival(const ReceivedDatagram& datagram) {
  std::lock_guard lock(arrival_lock_);
  return on_arrival_ && on_arrival_(datagram);
}

std::int32_t UdpEndpoint::ReadDatagram(std::span<std::uint8_t> dest) const {
  if (last_byte_count_ <= 0) {
    return last_byte_count_;  // nothing to copy; -1 after a failed receive
  }
  const std::size_t count = std::min(static_cast<std::size_t>(last_byte_count_), dest.size());
  std::copy_n(receive_area_.begin(), count, dest.begin());
  return static_cast<std::int32_t>(count);
}

void UdpEndpoint::CheckSocketError(int tolerated) {
  ReportStatus(kLevelCheckingError, "Checking Error In Error Manager");
  last_error_ = layer_->LastError();
  // Containment, not equality: every bit of the tolerated number must be set in the error, so
  // with 10035 the numbers 10039, 10043 and 10047 pass as well.
  if ((tolerated & last_error_) == tolerated) {
    return;
  }
  std::string message;
  if (last_error_ != 0) {
    message = "Unknown Error No. " + std::to_string(last_error_);
  }
  ReportStatus(kLevelLibrary, "Looking Up Error Message" + message);
  throw UdpSocketError(message);
}

void UdpEndpoint::ReportStatus(std::int32_t level, const std::string& text) {
  if (level <= ReportLevel && OnStatus) {
    OnStatus(*this, text);
  }
}

}  // namespace tempiko::net
