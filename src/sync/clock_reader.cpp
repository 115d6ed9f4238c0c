#include "sync/clock_reader.h"

namespace tempiko::sync {

calendar::LocalTime ClockReader::ClockNow() {
  return clock_.LocalNow();
}

double ClockReader::UtcShift(calendar::LocalTime local) {
  return clock_.ZoneShift(local);
}

calendar::UtcTime ClockReader::UtcNow() {
  const calendar::LocalTime local = ClockNow();
  return calendar::UtcTime{local.value - UtcShift(local)};
}

}  // namespace tempiko::sync
