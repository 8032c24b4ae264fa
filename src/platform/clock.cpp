/*
 * Turns POSIX clock readings into calendar fields or fractional seconds.
 */
#include "platform/clock.h"

#include <ctime>

DateTime SystemClock::Now() const {
  std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  // tm holds 2024 as 124, January as 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

// Only the difference between two results is meaningful.
double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
