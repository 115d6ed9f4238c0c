#include "sync/clock_reader.h"

namespace tempiko::sync {

LocalTime ClockReader::ClockNow() {
  return clock_.LocalNow();
}

double ClockReader::UtcShift(LocalTime local) {
  return clock_.ZoneShift(local);
}

UtcTime ClockReader::UtcNow() {
  const LocalTime local = ClockNow();
  return UtcTime{local.value - UtcShift(local)};
}

}  // namespace tempiko::sync
