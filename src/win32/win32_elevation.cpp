/*
 * Reads the facts of a token that decide whether this process may set the clock, and starts the
 * executable again through the elevation prompt. Each fact reader turns a query the system refuses
 * into the answer of an unsplit token: privilege held, default elevation, no linked token.
 * ReadClockRight opens the process's own token, gathers those facts and leaves the verdict to
 * app::DecideClockRight. Start builds the command from the executable path, joined arguments and
 * folder, and passes ShellExecuteExW's outcome through ElevationResultOf.
 */
#include "win32/win32_elevation.h"

#include <shellapi.h>

#include <vector>

#include "app/elevated_continuation.h"
#include "app/startup_registration.h"
#include "win32/owned.h"
#include "win32/process_start.h"
#include "win32/text_encoding.h"

namespace tempiko::win32 {
namespace {

// A token information class of variable size, in a buffer as large as the system asks.
std::vector<BYTE> TokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind) {
  DWORD size = 0;
  // The first call has no buffer and only reports the size the information needs.
  GetTokenInformation(token, kind, nullptr, 0, &size);
  // A size of 0 means the system answered nothing at all; the caller then gets an empty buffer.
  if (size == 0)
    return {};
  std::vector<BYTE> buffer(size);
  // The second call can still fail, for example if the information grew in between; that also
  // gives an empty buffer.
  if (!GetTokenInformation(token, kind, buffer.data(), size, &size))
    return {};
  return buffer;
}

bool HoldsSystemtimePrivilege(HANDLE token) {
  LUID systemtime{};
  // An unknown privilege name counts as held, as any unanswered fact does.
  if (!LookupPrivilegeValueW(nullptr, SE_SYSTEMTIME_NAME, &systemtime))
    return true;
  const std::vector<BYTE> buffer = TokenInformation(token, TokenPrivileges);
  // A buffer too small for the header means the privileges could not be read: held.
  if (buffer.size() < sizeof(TOKEN_PRIVILEGES))
    return true;
  const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
  // Attributes are not checked, so a privilege that is present but disabled still counts; only the
  // LUID has to match.
  for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
    const LUID& luid = privileges->Privileges[i].Luid;
    if (luid.LowPart == systemtime.LowPart && luid.HighPart == systemtime.HighPart)
      return true;
  }
  return false;
}

app::TokenElevation ElevationOf(HANDLE token) {
  TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
  DWORD size = 0;
  // A refused query counts as the default type, the same as a token with no split.
  if (!GetTokenInformation(token, TokenElevationType, &type, sizeof(type), &size))
    return app::TokenElevation::kDefault;
  switch (type) {
    case TokenElevationTypeFull:
      return app::TokenElevation::kFull;
    case TokenElevationTypeLimited:
      return app::TokenElevation::kLimited;
    default:
      return app::TokenElevation::kDefault;
  }
}

bool HasLinkedToken(HANDLE token) {
  TOKEN_LINKED_TOKEN linked{};
  DWORD size = 0;
  if (!GetTokenInformation(token, TokenLinkedToken, &linked, sizeof(linked), &size))
    return false;
  // The linked token is a new handle for the caller; owning it here closes it at once, since only
  // its existence matters.
  const UniqueHandle owned(linked.LinkedToken);
  return static_cast<bool>(owned);
}

}  // namespace

app::TokenFacts ReadTokenFacts(HANDLE token) {
  return {.holds_systemtime_privilege = HoldsSystemtimePrivilege(token),
          .elevation = ElevationOf(token),
          .has_linked_token = HasLinkedToken(token)};
}

app::ClockRight ReadClockRight() {
  HANDLE token = nullptr;
  // An unopened token counts as holding the right, so the setting itself reports any refusal.
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
    return app::ClockRight::kHeld;
  // The token is closed on return, after all its facts have been read.
  const UniqueHandle owned(token);
  return app::DecideClockRight(ReadTokenFacts(token));
}

app::ElevatedStart::Result ElevationResultOf(bool started, DWORD error) {
  if (started)
    return {.outcome = app::ElevatedStart::Outcome::kStarted, .error = 0};
  // ERROR_CANCELLED is the user refusing at the prompt, kept apart from other failures.
  if (error == ERROR_CANCELLED)
    return {.outcome = app::ElevatedStart::Outcome::kDeclined, .error = static_cast<int>(error)};
  return {.outcome = app::ElevatedStart::Outcome::kFailed, .error = static_cast<int>(error)};
}

app::ElevatedStart::Result Win32ElevatedStart::Start(const std::vector<std::string>& arguments) {
  const std::string executable = ExecutablePath();
  const std::wstring file = Utf8ToWide(executable);
  const std::wstring parameters = Utf8ToWide(app::JoinArguments(arguments));
  const std::wstring folder = Utf8ToWide(app::ExecutableFolder(executable));
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // NOASYNC: the start is done when the call returns, so this copy may end at once.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  // Without an owner callback the prompt has no owner window.
  info.hwnd = owner_ ? owner_() : nullptr;
  info.lpVerb = L"runas";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.c_str();
  info.lpDirectory = folder.c_str();
  info.nShow = SW_SHOWNORMAL;
  const bool started = ShellExecuteExW(&info) != FALSE;
  // The last error is read only on failure, before any other call can overwrite it.
  return ElevationResultOf(started, started ? ERROR_SUCCESS : GetLastError());
}

}  // namespace tempiko::win32
