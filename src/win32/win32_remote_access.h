#pragma once

#include "dialup/remote_access.h"

namespace tempiko::win32 {

// The system's dialler through rasapi32, with the records of ras_records.h. No phone-book path
// is ever passed: the system's default phone-book is the one used. Texts cross in the system's
// ANSI code page. It keeps no state, so any thread may call it.
class Win32RemoteAccess final : public dialup::RemoteAccess {
 public:
  std::optional<std::vector<std::string>> Entries() override;
  std::vector<dialup::ActiveConnection> Connections() override;
  int GetDialParameters(dialup::DialParameters& params) override;
  int Dial(dialup::DialParameters& params, dialup::ConnectionHandle& handle) override;
  bool Connected(dialup::ConnectionHandle handle) override;
  void HangUp(dialup::ConnectionHandle handle) override;
  std::string ErrorText(int code) override;
};

}  // namespace tempiko::win32
