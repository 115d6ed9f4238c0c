#include "sync/clock_reader.h"

namespace tempiko::sync {

DateTime ClockReader::ClockNow() {
  return clock_.LocalNow();
}

double ClockReader::UtcShift(DateTime local) {
  return clock_.ZoneShift(local);
}

DateTime ClockReader::UtcNow() {
  const DateTime local = ClockNow();
  return local - UtcShift(local);
}

}  // namespace tempiko::sync
