#include "win32/process_start.h"

#include <shellapi.h>

#include "win32/text_encoding.h"

namespace tempiko::win32 {

InstanceMutex::InstanceMutex(const wchar_t* name, DWORD wait_ms)
    : mutex_(CreateMutexW(nullptr, TRUE, name)) {
  // Read at once, before any other call sets the last error. When the mutex could not be made
  // at all, the program runs without the guard.
  const DWORD error = GetLastError();
  if (!AnotherCopyMadeIt(error)) {
    owned_ = static_cast<bool>(mutex_);
    return;
  }
  // The other copy's end releases the mutex, or abandons it: either way it is this one's now.
  const DWORD waited =
      mutex_ && wait_ms > 0 ? WaitForSingleObject(mutex_.get(), wait_ms) : WAIT_TIMEOUT;
  owned_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
  another_is_running_ = !owned_;
}

InstanceMutex::~InstanceMutex() {
  if (owned_)
    ReleaseMutex(mutex_.get());
}

bool AnotherCopyMadeIt(DWORD error) {
  return error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED;
}

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return WideToUtf8(path);
    }
    path.resize(path.size() * 2);
  }
}

std::string FirstArgument() {
  return FirstArgumentOf(GetCommandLineW());
}

std::vector<std::string> Arguments() {
  return ArgumentsOf(GetCommandLineW());
}

std::vector<std::string> ArgumentsOf(const wchar_t* command_line) {
  int count = 0;
  const UniqueLocalMemory<LPWSTR*> arguments(CommandLineToArgvW(command_line, &count));
  std::vector<std::string> texts;
  for (int i = 1; arguments && i < count; ++i)
    texts.push_back(WideToUtf8(arguments.get()[i]));
  return texts;
}

std::string FirstArgumentOf(const wchar_t* command_line) {
  const std::vector<std::string> arguments = ArgumentsOf(command_line);
  return arguments.empty() ? "" : arguments.front();
}

}  // namespace tempiko::win32
