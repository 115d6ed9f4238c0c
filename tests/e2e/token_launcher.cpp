// Starts a program with a token that lacks the right to set the clock, as a normal start on
// today's Windows has, or tells what the tokens at hand hold:
//   token_launcher measure                    this process's token, its linked token, each of
//                                             them with SeSystemtimePrivilege deleted
//   token_launcher linked EXE [ARGS...]       EXE with the linked token (GetTokenInformation
//                                             TokenLinkedToken, made a primary token), the
//                                             privilege deleted: a limited token with a full one
//                                             behind it, as an administrator's normal start
//   token_launcher restricted EXE [ARGS...]   EXE with this (full) token, the privilege deleted
//                                             (CreateRestrictedToken): it cannot be raised
// A started program's process id goes to standard output; the launcher does not wait for it.
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/clock_right_decision.h"
#include "win32/owned.h"
#include "win32/text_encoding.h"
#include "win32/win32_elevation.h"

namespace {

using tempiko::win32::UniqueHandle;

const char* ElevationName(tempiko::app::TokenElevation elevation) {
  switch (elevation) {
    case tempiko::app::TokenElevation::kFull:
      return "full";
    case tempiko::app::TokenElevation::kLimited:
      return "limited";
    case tempiko::app::TokenElevation::kDefault:
      break;
  }
  return "default";
}

const char* RightName(tempiko::app::ClockRight right) {
  switch (right) {
    case tempiko::app::ClockRight::kByElevation:
      return "by-elevation";
    case tempiko::app::ClockRight::kNotHeld:
      return "not-held";
    case tempiko::app::ClockRight::kHeld:
      break;
  }
  return "held";
}

void Describe(const char* name, HANDLE token) {
  if (!token) {
    std::printf("%s: none (error %lu)\n", name, GetLastError());
    return;
  }
  const tempiko::app::TokenFacts facts = tempiko::win32::ReadTokenFacts(token);
  std::printf("%s: privilege=%d elevation=%s linked=%d right=%s\n", name,
              facts.holds_systemtime_privilege ? 1 : 0, ElevationName(facts.elevation),
              facts.has_linked_token ? 1 : 0, RightName(tempiko::app::DecideClockRight(facts)));
}

UniqueHandle OwnToken() {
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(),
                   TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY | TOKEN_ADJUST_DEFAULT |
                       TOKEN_ADJUST_SESSIONID,
                   &token);
  return UniqueHandle(token);
}

// The linked token, made a primary token that can start a process.
UniqueHandle LinkedToken(HANDLE own) {
  TOKEN_LINKED_TOKEN linked{};
  DWORD size = 0;
  if (!GetTokenInformation(own, TokenLinkedToken, &linked, sizeof(linked), &size))
    return UniqueHandle();
  const UniqueHandle impersonation(linked.LinkedToken);
  HANDLE primary = nullptr;
  if (!DuplicateTokenEx(impersonation.get(), MAXIMUM_ALLOWED, nullptr, SecurityImpersonation,
                        TokenPrimary, &primary))
    return UniqueHandle();
  return UniqueHandle(primary);
}

// The token with SeSystemtimePrivilege deleted (CreateRestrictedToken).
UniqueHandle RestrictedToken(HANDLE own) {
  LUID_AND_ATTRIBUTES deleted{};
  if (!LookupPrivilegeValueW(nullptr, SE_SYSTEMTIME_NAME, &deleted.Luid))
    return UniqueHandle();
  HANDLE restricted = nullptr;
  if (!CreateRestrictedToken(own, 0, 0, nullptr, 1, &deleted, 0, nullptr, &restricted))
    return UniqueHandle();
  return UniqueHandle(restricted);
}

// The command line of the arguments from `first` on, each quoted.
std::wstring CommandLine(int argc, wchar_t** argv, int first) {
  std::wstring line;
  for (int i = first; i < argc; ++i) {
    if (!line.empty())
      line += L' ';
    line += L'"';
    line += argv[i];
    line += L'"';
  }
  return line;
}

int Start(HANDLE token, int argc, wchar_t** argv) {
  if (!token) {
    std::fprintf(stderr, "no token (error %lu)\n", GetLastError());
    return 2;
  }
  std::wstring line = CommandLine(argc, argv, 2);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessAsUserW(token, argv[2], line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &process)) {
    std::fprintf(stderr, "CreateProcessAsUserW failed (error %lu)\n", GetLastError());
    return 3;
  }
  std::printf("%lu\n", process.dwProcessId);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

}  // namespace

// Wine's linked token is limited but still holds the privilege: deleted here, as Windows's
// filtered token lacks it.
UniqueHandle LimitedToken(HANDLE own) {
  const UniqueHandle linked = LinkedToken(own);
  return linked ? RestrictedToken(linked.get()) : UniqueHandle();
}

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  const UniqueHandle own = OwnToken();
  if (mode == L"measure") {
    Describe("own", own.get());
    Describe("linked", LinkedToken(own.get()).get());
    Describe("restricted", RestrictedToken(own.get()).get());
    Describe("linked-restricted", LimitedToken(own.get()).get());
    return 0;
  }
  if (argc > 2 && mode == L"linked")
    return Start(LimitedToken(own.get()).get(), argc, argv);
  if (argc > 2 && mode == L"restricted")
    return Start(RestrictedToken(own.get()).get(), argc, argv);
  std::fprintf(stderr,
               "usage: token_launcher measure | linked EXE [ARGS] | restricted EXE [ARGS]\n");
  return 1;
}
