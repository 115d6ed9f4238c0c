#include "win32/winsock_layer.h"

#include <utility>

namespace tempiko::win32 {
namespace {

constexpr std::uint16_t kTimeServerPort = 123;

constexpr wchar_t kWindowClass[] = L"TempikoSocketNotify";

void RegisterNotifyClass(WNDPROC procedure) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kWindowClass;
  RegisterClassW(&window_class);  // a second registration fails harmlessly
}

sockaddr_in MakeAddress(net::Ipv4Address address, std::uint16_t port) {
  sockaddr_in record{};
  record.sin_family = AF_INET;
  record.sin_port = htons(port);
  record.sin_addr.s_addr = address;
  return record;
}

}  // namespace

WinsockLayer::WinsockLayer(net::SocketEvents& events, net::ArrivalClock arrival_clock)
    : events_(events), arrival_clock_(std::move(arrival_clock)) {
  RegisterNotifyClass(&WinsockLayer::WindowProc);
  // A message-only window: hidden, owned by this thread, seen by nobody else.
  window_.reset(CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr));
  SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

WinsockLayer::~WinsockLayer() {
  receiver_.reset();  // its thread posts to the window
  // No notice may reach a layer that is going; the owner destroys the window.
  if (window_)
    SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
}

int WinsockLayer::Startup() {
  WSADATA data;
  // WSAStartup answers its error itself; WSAGetLastError is not reliable before it succeeded.
  startup_error_ = WSAStartup(MAKEWORD(1, 1), &data);
  return startup_error_;
}

void WinsockLayer::Cleanup() {
  receiver_.reset();  // the library may release the socket it is receiving from
  WSACleanup();
}

net::SocketHandle WinsockLayer::OpenDatagramSocket() {
  const SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
  return s == INVALID_SOCKET ? net::kInvalidSocket : static_cast<net::SocketHandle>(s);
}

void WinsockLayer::SetDontLinger(net::SocketHandle socket) {
  const char value[4] = {'T', 'R', 'U', 'E'};  // any nonzero 4-byte value
  setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_DONTLINGER, value, sizeof(value));
}

int WinsockLayer::Bind(net::SocketHandle socket, net::Ipv4Address address, std::uint16_t port) {
  const sockaddr_in record = MakeAddress(address, port);
  bound_port_ = port;
  if (bind(static_cast<SOCKET>(socket), reinterpret_cast<const sockaddr*>(&record),
           sizeof(record)) == 0) {
    return 0;
  }
  return WSAGetLastError();
}

void WinsockLayer::SelectRead(net::SocketHandle socket) {
  const auto s = static_cast<SOCKET>(socket);
  if (receiver_ && receiver_->socket() == s)
    return;  // asked again: it is receiving already
  receiver_.reset();
  // One notification per datagram taken, each to be answered by one receive.
  receiver_ = std::make_unique<DatagramReceiver>(
      s, arrival_clock_,
      [&events = events_](const net::ReceivedDatagram& datagram) {
        return events.OnArrival(datagram);
      },
      [window = window_.get(), s] {
        PostMessageW(window, kNotifyMessage, s, WSAMAKESELECTREPLY(FD_READ, 0));
      });
}

void WinsockLayer::Close(net::SocketHandle socket) {
  const auto s = static_cast<SOCKET>(socket);
  if (receiver_ && receiver_->socket() == s)
    receiver_.reset();  // stopped before its socket goes
  closesocket(s);
}

int WinsockLayer::SendTo(net::SocketHandle socket, const std::uint8_t* data, int length,
                         net::Ipv4Address address, std::uint16_t port,
                         const net::DepartureHandler& departing) {
  const sockaddr_in record = MakeAddress(address, port);
  // A request to the sender the socket awaits expects its reply at once: the receiver watches
  // for it from before the send. The relay's answers to its clients await nothing.
  if (receiver_ && receiver_->socket() == static_cast<SOCKET>(socket) &&
      receiver_->Awaits(address, port))
    receiver_->ExpectReply();
  // Read before the call, not after: under Wine sendto is a round trip through the
  // wineserver, and with both cores busy the thread may not run again for milliseconds after
  // the datagram has left, which would make the round trip look shorter than it was.
  if (departing)
    departing(arrival_clock_());
  return sendto(static_cast<SOCKET>(socket), reinterpret_cast<const char*>(data), length, 0,
                reinterpret_cast<const sockaddr*>(&record), sizeof(record));
}

int WinsockLayer::ReceiveFrom(net::SocketHandle socket, std::uint8_t* area, int capacity,
                              net::DatagramOrigin* origin) {
  int error = WSAEWOULDBLOCK;
  int count = -1;
  if (receiver_ && receiver_->socket() == static_cast<SOCKET>(socket))
    count = receiver_->Take(area, capacity, origin, &error);
  if (count < 0)
    WSASetLastError(error);
  return count;
}

void WinsockLayer::Await(net::SocketHandle socket, const net::AwaitedSender& sender) {
  const SOCKET s = static_cast<SOCKET>(socket);
  if (!receiver_ || receiver_->socket() != s)
    return;
  receiver_->Await(sender);
  // The relay's socket takes requests from anyone and is never connected.
  if (bound_port_ == kTimeServerPort)
    return;
  // A request to the sender follows: the receiver gets ready for its reply while it is made.
  receiver_->ExpectReply();
  // Connected, the time server endpoint's socket receives from that sender alone: the system
  // drops the others before they take room in the socket's buffer, at no cost to this process,
  // so a flood cannot fill the buffer and push the reply out. (Under Wine each receive is a
  // round trip through wineserver, too slow to drain 10 000 datagrams a second.) Should the
  // connect fail, the receiver's filter alone remains; the send reports what is wrong.
  const sockaddr_in record = MakeAddress(sender.address, sender.port);
  connect(s, reinterpret_cast<const sockaddr*>(&record), sizeof(record));
  // What a flood put in the buffer before the first connect leaves it only at the receiver's
  // pace, and a near server answers within a millisecond: a buffer still full then would drop
  // the reply. Grown once, it has room for the reply at once; nothing but the server's
  // datagrams enters it from now on.
  if (!receive_buffer_grown_) {
    receive_buffer_grown_ = true;
    int size = 0;
    int size_length = sizeof(size);
    if (getsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&size), &size_length) == 0 &&
        size > 0) {
      size *= 2;
      setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&size), sizeof(size));
    }
  }
}

int WinsockLayer::LastError() {
  const int error = WSAGetLastError();
  return error != 0 ? error : startup_error_;
}

net::SocketLayerFactory WinsockLayer::Factory() {
  return [](net::SocketEvents& events,
            const net::ArrivalClock& arrival_clock) -> std::unique_ptr<net::SocketLayer> {
    return std::make_unique<WinsockLayer>(events, arrival_clock);
  };
}

LRESULT CALLBACK WinsockLayer::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kNotifyMessage) {
    if (auto* layer = reinterpret_cast<WinsockLayer*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
      layer->OnNotify();
    }
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void WinsockLayer::OnNotify() {
  // A notice that outlived its socket (closed, replaced) finds nothing queued.
  if (receiver_ && receiver_->HasQueued())
    events_.OnReadable();
}

}  // namespace tempiko::win32
