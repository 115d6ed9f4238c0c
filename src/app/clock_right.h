#pragma once

namespace tempiko::app {

// Whether this start of the program may set the computer's clock, and if not, what would let
// it. Read once at start from the process's token; the window's logic decides from it what
// 接続, 0補正 and 登録 do beyond their ordinary work.
enum class ClockRight {
  // This start holds the right: no User Account Control in the way, an elevated start, an older
  // system, or an account granted "Change the system time". Everything works as ever.
  kHeld,
  // It lacks the right, but the account is an administrator's under User Account Control: a
  // start elevated through the system's prompt would hold it.
  kByElevation,
  // It lacks the right and no prompt can raise it: a standard account. An administrator must
  // grant the account the right, or start the program as administrator.
  kNotHeld,
};

}  // namespace tempiko::app
