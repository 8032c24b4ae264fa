// The system clock, behind an interface so that tests can fix the date.
#pragma once

struct DateTime {
  int year = 0;  // four digits
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;

  // month × 100 + day: picks the title greeting and the signature prefix.
  int MonthDay() const { return month * 100 + day; }
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
};

// Local time of the system clock.
class SystemClock : public Clock {
 public:
  DateTime Now() const override;
};

// Seconds of the monotonic clock, which no change of the system's time
// moves: for waits and rates.
double MonotonicSeconds();

// A clock that always tells the same moment.
class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime when) : when_(when) {}
  DateTime Now() const override { return when_; }
  void Set(DateTime when) { when_ = when; }

 private:
  DateTime when_;
};
